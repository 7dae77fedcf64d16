#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace zembrat {

// Reports are read whole; none written by this program comes near this.
inline constexpr std::size_t kMaxInputBytes = 64 * 1024 * 1024;

// The bytes of a file given to read, or of standard input for "-". A path that is not a
// regular file (a device, a FIFO, a folder) or that holds more than kMaxInputBytes is refused
// before anything is read from it, with ReportFileError, as is a missing or unreadable one.
std::string readInput(const std::string& path, std::istream& standardInput);

// The bytes of a regular file of at most maxBytes, refused as readInput refuses, a larger one
// for the reason given, before anything is read from it.
std::string readFile(const std::string& path, std::size_t maxBytes, const std::string& tooLarge);

// How the messages name what was read.
std::string inputName(const std::string& path);

}  // namespace zembrat
