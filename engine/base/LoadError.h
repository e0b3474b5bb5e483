#pragma once
// The one error for a scene file, input script or build list that cannot be
// loaded. what() is the whole message shown to the user, already naming the
// file and, where known, the line or JSON path and what was expected.
#include <stdexcept>

namespace engine {

struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace engine
