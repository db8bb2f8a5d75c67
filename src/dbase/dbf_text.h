// Small text and number helpers of the dBASE tools.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dbase {

std::string Trim(std::string_view s);       // blanks off both sides
std::string TrimRight(std::string_view s);  // blanks off the right
std::string ControlsToBlanks(std::string_view s);  // every byte below 32 becomes a blank
void UpperInPlace(std::string* s);          // ASCII letters only

// An integer read the way numeric settings are: leading blanks skipped, optional
// sign, the digits up to the first other character (none: 0); kept inside the
// signed 16-bit range (a larger number stays at the nearest limit, so a non-zero
// text never reads as 0).
int16_t ReadInteger(std::string_view s);
// A decimal number: leading blanks skipped, optional sign, digits, optional fraction
// and exponent (E or D); anything else ends it; nothing readable gives 0.
double ReadNumber(std::string_view s);
// Up to 15 significant digits, no trailing zeros, no point for whole numbers; "-"
// before a negative number, a blank before any other when signBlank. Results that
// are not finite (a division by zero, an overflow) are written as 0.
std::string FormatNumber(double v, bool signBlank);

}  // namespace dbase
