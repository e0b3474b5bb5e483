#pragma once
// Reads a whole text file for the loaders (scene files, input scripts, build lists).
#include <cstddef>
#include <string>

namespace engine {

// Larger files are refused unread: content is written by hand or by tools, and far smaller.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{64} << 20;

// The file's bytes. Only a regular file of at most kMaxTextFileBytes is read, so that a pipe, a
// device or a runaway file can neither stall nor exhaust a load. Throws LoadError
// "<path>: cannot read file: <reason>".
std::string readTextFile(const std::string& path);

}  // namespace engine
