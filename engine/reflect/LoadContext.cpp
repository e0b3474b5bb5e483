/*
 * Ends a load by exception, so a reader stops at its first problem.
 */
#include "engine/reflect/LoadContext.h"

#include "engine/base/LoadError.h"

namespace engine {

void LoadContext::fail(const JsonPath& at, std::string_view problem) const {
  throw LoadError(source_ + ": " + at.str() + ": " + std::string(problem));
}

}  // namespace engine
