#pragma once
// Reads a whole text file for the loaders (scene files, input scripts, build lists).
#include <string>

namespace engine {

// The file's bytes. Throws LoadError "<path>: cannot read file: <reason>".
std::string readTextFile(const std::string& path);

}  // namespace engine
