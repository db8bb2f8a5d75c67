// The image operations on one 8-bit record (a grey image, a palette image's index
// values, or one colour plane), over its region; pixels outside stay as they are.
// Every operation returns 0 or a negative error code.
#pragma once

#include <array>
#include <cstdint>

#include "imaging/image_record.h"

namespace iv {

using LevelTable = std::array<uint8_t, 256>;
using Histogram = std::array<uint32_t, 256>;

constexpr int kValueRefused = -5;

// Tables of the look-up-table operations.
int BrightenAllTable(int change, LevelTable* t);          // -5 outside -255..255
const LevelTable& MidrangeTable();
int BrightenHistogramTable(const Histogram& h, uint32_t pixels, LevelTable* t);  // -1 below 16
// False when the sums are 0 (nothing to stretch).
bool BrightenLinearTable(const Histogram& h, LevelTable* t);
int ContrastTable(int lower, int upper, LevelTable* t);    // -5 outside 0..255
int ExchangeTable(int lower, int upper, int level, LevelTable* t);
LevelTable NegativeTable();
int KodalithTable(int threshold, LevelTable* t);

Histogram RegionHistogram(const imaging::ImageRecord& image);
void ApplyTable(imaging::ImageRecord& image, const LevelTable& t);
// The mean pixel value of the region (32-bit sum by pixel count).
int MeanLevel(const imaging::ImageRecord& image);

// Brighten by process 1..4; change is used by process 1.
int Brighten(imaging::ImageRecord& image, int process, int change);
int ExpandContrast(imaging::ImageRecord& image, int lower, int upper);
int ExchangeLevels(imaging::ImageRecord& image, int lower, int upper, int level);
int Negative(imaging::ImageRecord& image);
// threshold 0 selects the mean; *used receives the threshold applied.
int Kodalith(imaging::ImageRecord& image, int threshold, int* used);
int TraceOutlines(imaging::ImageRecord& image, int threshold, int* used);

// 3x3 filters: the region's outer rows and columns keep their values.
int Blur(imaging::ImageRecord& image, int amount);
int SharpenGentle(imaging::ImageRecord& image);
int SharpenCoarse(imaging::ImageRecord& image);
int Outline(imaging::ImageRecord& image);

int Pixellize(imaging::ImageRecord& image, int factor);  // -5 when factor exceeds the region
int Mirror(imaging::ImageRecord& image);
int Invert(imaging::ImageRecord& image);

// A new record of the source's size turned by 90 degrees (width and height exchanged),
// the source region in its top-left corner, the rest black; the palette goes along.
int RotateImage(const imaging::ImageRecord& from, imaging::ImageRecord& to, bool clockwise);

// Rows of the source region compressed into the destination region (three rows
// copied, two averaged into one, repeated); returns the number of rows written.
int CompressRows(const imaging::ImageRecord& from, imaging::ImageRecord& to);

// (30 R + 59 G + 11 B) / 100 of every entry; a grey image (length 0) by its ramp.
LevelTable GreyTable(const imaging::ImageRecord& image);
// Each component of every entry in use moved by its offset, limited to 0..255.
void ChangePaletteEntries(imaging::ImageRecord& image, int red, int green, int blue);

}  // namespace iv
