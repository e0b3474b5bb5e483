#pragma once
// Parsing of the project's JSON documents (scene files, build lists, settings):
// comments allowed, nesting limited, every failure a LoadError that names the
// source, line and column.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

// Deepest nesting of arrays and objects a document may have. Deeper documents
// are refused while they are read, so no deep tree is ever built.
inline constexpr int kMaxJsonDepth = 64;

// Throws LoadError "<sourceName>:<line>:<column>: <what is wrong>". Lines and
// columns count from 1, columns in bytes; the column is where reading stopped,
// which for a misplaced token is its last byte.
nlohmann::json parseJsonDocument(std::string_view text, const std::string& sourceName);

// parseJsonDocument on a file's contents, with the path as source name. Throws
// LoadError "<path>: cannot read file: <reason>" when it cannot be read.
nlohmann::json readJsonFile(const std::string& path);

}  // namespace engine
