#pragma once
// The error of a UI operation that cannot be carried out, such as an alpha hit
// test on a sprite whose pixels cannot be read. what() is the whole message.
#include <stdexcept>

namespace engine {

struct UiError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace engine
