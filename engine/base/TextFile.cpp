/*
 * Opens a file, checks its type and size, then reads it in blocks to the end. The checks use the
 * open descriptor instead of the path, so they describe the very file that is read. Failures leave
 * as a LoadError through failToRead(), and FileDescriptor closes the file on that way out too.
 */
#include "engine/base/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/LoadError.h"

namespace engine {
namespace {

[[noreturn]] void failToRead(const std::string& path, const std::string& reason) {
  throw LoadError(path + ": cannot read file: " + reason);
}

// The shift turns bytes into MiB: 64 << 20 bytes prints as 64.
std::string tooLarge() { return "larger than " + std::to_string(kMaxTextFileBytes >> 20) + " MiB (the limit)"; }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string readTextFile(const std::string& path) {
  // O_NONBLOCK: opening a pipe put in a file's place must not wait for a writer.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) failToRead(path, std::strerror(errno));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) failToRead(path, std::strerror(errno));
  if (!S_ISREG(info.st_mode)) failToRead(path, "not a regular file");
  if (static_cast<std::size_t>(info.st_size) > kMaxTextFileBytes) failToRead(path, tooLarge());

  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    // A signal arrived before any data was read; nothing is lost by trying again.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) failToRead(path, std::strerror(errno));
    if (count == 0) return text;
    // The file may grow while it is read.
    if (static_cast<std::size_t>(count) > kMaxTextFileBytes - text.size()) failToRead(path, tooLarge());
    // The check above keeps text within the limit, so its subtraction cannot wrap below zero on
    // the next round.
    text.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace engine
