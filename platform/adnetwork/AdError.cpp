/*
 * Pairs an error kind with its fixed code and text, and formats the two for display.
 */
#include "platform/adnetwork/AdError.h"

namespace adnetwork {

AdError AdError::of(AdErrorKind kind) {
  switch (kind) {
    case AdErrorKind::NoFill: return {kind, 5004, "no fill"};
    case AdErrorKind::NetworkFailure: return {kind, 3001, "network failure"};
    case AdErrorKind::RenderFailure: return {kind, 5002, "render failure"};
    case AdErrorKind::NotInitialised: return {kind, 2001, "not initialised"};
    case AdErrorKind::NotLoaded: return {kind, 4014, "not loaded"};
  }
  // Reached only by a value outside the enumerators, since the cases above all return.
  return {kind, 0, "unknown error"};
}

std::string AdError::describe() const { return message + " (" + std::to_string(code) + ")"; }

}  // namespace adnetwork
