#include "engine/base/JsonDocument.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/LoadError.h"
#include "engine/base/TextFile.h"

namespace engine {
namespace {

using nlohmann::json;

// Thrown from the parser callback to stop at the first bracket that is too deep.
struct TooDeep {};

// "<source>:<line>:<column>" of a byte offset; an offset at or past the end
// names the place just after the last byte.
std::string describePosition(std::string_view text, std::size_t offset, const std::string& sourceName) {
  offset = std::min(offset, text.size());
  std::string_view before = text.substr(0, offset);
  std::size_t line = 1 + std::count(before.begin(), before.end(), '\n');
  std::size_t lineStart = before.rfind('\n');
  std::size_t column = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
  return sourceName + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// Offset of the bracket that opens level maxDepth + 1. Only called after the
// parser stopped there, so the text before it is valid JSON with comments.
std::size_t offsetOfTooDeepBracket(std::string_view text, int maxDepth) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      i = std::min(text.find('\n', i), text.size());
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      std::size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

// nlohmann's message without its "[json.exception...] parse error at line 1, column 2: " prefix.
std::string describeProblem(const json::exception& error) {
  std::string_view message = error.what();
  std::size_t tagEnd = message.find("] ");
  if (tagEnd != std::string_view::npos) message.remove_prefix(tagEnd + 2);
  if (message.starts_with("parse error")) {
    std::size_t colon = message.find(": ");
    if (colon != std::string_view::npos) message.remove_prefix(colon + 2);
  }
  return std::string(message);
}

}  // namespace

json parseJsonDocument(std::string_view text, const std::string& sourceName) {
  auto refuseDeepNesting = [](int depth, json::parse_event_t event, json&) {
    bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
    if (opens && depth >= kMaxJsonDepth) throw TooDeep{};
    return true;
  };
  try {
    return json::parse(text.begin(), text.end(), refuseDeepNesting, /*allow_exceptions=*/true,
                       /*ignore_comments=*/true);
  } catch (const TooDeep&) {
    throw LoadError(describePosition(text, offsetOfTooDeepBracket(text, kMaxJsonDepth), sourceName) +
                    ": arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  } catch (const json::parse_error& error) {
    // error.byte counts the bytes read, the last of them being where the parser stopped.
    std::size_t offset = error.byte == 0 ? 0 : error.byte - 1;
    throw LoadError(describePosition(text, offset, sourceName) + ": " + describeProblem(error));
  } catch (const json::exception& error) {
    // Number overflow: nlohmann gives no position, but the message quotes the number.
    throw LoadError(sourceName + ": " + describeProblem(error));
  }
}

json readJsonFile(const std::string& path) { return parseJsonDocument(readTextFile(path), path); }

}  // namespace engine
