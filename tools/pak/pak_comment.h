// The comment of "/h": read from standard input, which the caller redirects. A first
// line "@name" takes the comment from that file instead. Standard input that is a
// terminal is refused rather than waited on.
#pragma once

#include <string>

namespace pak {

constexpr size_t kMaxComment = 32768;

// Returns an empty text and fills *comment, or returns what went wrong.
std::string ReadCommentInput(std::string* comment);

}  // namespace pak
