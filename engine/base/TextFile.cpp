#include "engine/base/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/base/LoadError.h"

namespace engine {
namespace {

[[noreturn]] void failToRead(const std::string& path, int error) {
  throw LoadError(path + ": cannot read file: " + std::strerror(error));
}

}  // namespace

std::string readTextFile(const std::string& path) {
  // stdio rather than iostreams: it reports why a read failed through errno.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) failToRead(path, errno);

  std::string text;
  char buffer[1 << 16];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, count);
  if (std::ferror(file.get())) failToRead(path, errno);
  return text;
}

}  // namespace engine
