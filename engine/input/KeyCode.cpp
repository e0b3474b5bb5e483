/*
 * Maps key codes to names and back through one table, so both directions agree. A name is looked
 * up as text first and then as a decimal code, and a code counts as known only if the table names
 * it. Both lookups scan the table from the start.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <charconv>
#include <utility>

namespace engine {
namespace {

// The size must match the number of entries: one too many does not compile, while one too few
// leaves a last entry with an empty name, which an empty input would match. A new key needs its
// line here, or it has no name and cannot be read from text.
constexpr std::array<std::pair<KeyCode, std::string_view>, 73> kKeyNames{{
    {KeyCode::None, "None"},
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Return, "Return"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Space, "Space"},
    {KeyCode::Alpha0, "Alpha0"},
    {KeyCode::Alpha1, "Alpha1"},
    {KeyCode::Alpha2, "Alpha2"},
    {KeyCode::Alpha3, "Alpha3"},
    {KeyCode::Alpha4, "Alpha4"},
    {KeyCode::Alpha5, "Alpha5"},
    {KeyCode::Alpha6, "Alpha6"},
    {KeyCode::Alpha7, "Alpha7"},
    {KeyCode::Alpha8, "Alpha8"},
    {KeyCode::Alpha9, "Alpha9"},
    {KeyCode::A, "A"},
    {KeyCode::B, "B"},
    {KeyCode::C, "C"},
    {KeyCode::D, "D"},
    {KeyCode::E, "E"},
    {KeyCode::F, "F"},
    {KeyCode::G, "G"},
    {KeyCode::H, "H"},
    {KeyCode::I, "I"},
    {KeyCode::J, "J"},
    {KeyCode::K, "K"},
    {KeyCode::L, "L"},
    {KeyCode::M, "M"},
    {KeyCode::N, "N"},
    {KeyCode::O, "O"},
    {KeyCode::P, "P"},
    {KeyCode::Q, "Q"},
    {KeyCode::R, "R"},
    {KeyCode::S, "S"},
    {KeyCode::T, "T"},
    {KeyCode::U, "U"},
    {KeyCode::V, "V"},
    {KeyCode::W, "W"},
    {KeyCode::X, "X"},
    {KeyCode::Y, "Y"},
    {KeyCode::Z, "Z"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::Insert, "Insert"},
    {KeyCode::Home, "Home"},
    {KeyCode::End, "End"},
    {KeyCode::PageUp, "PageUp"},
    {KeyCode::PageDown, "PageDown"},
    {KeyCode::F1, "F1"},
    {KeyCode::F2, "F2"},
    {KeyCode::F3, "F3"},
    {KeyCode::F4, "F4"},
    {KeyCode::F5, "F5"},
    {KeyCode::F6, "F6"},
    {KeyCode::F7, "F7"},
    {KeyCode::F8, "F8"},
    {KeyCode::F9, "F9"},
    {KeyCode::F10, "F10"},
    {KeyCode::F11, "F11"},
    {KeyCode::F12, "F12"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::Mouse0, "Mouse0"},
    {KeyCode::Mouse1, "Mouse1"},
    {KeyCode::Mouse2, "Mouse2"},
}};

}  // namespace

// Returns an empty view for a code that is not in the table; keyCodeFromName relies on that.
std::string_view keyCodeName(KeyCode key) {
  for (const auto& [code, name] : kKeyNames) {
    if (code == key) return name;
  }
  return {};
}

// Names match exactly, including case: Space is found, space is not. Digits alone are read as a
// code, so 5 does not mean Alpha5.
std::optional<KeyCode> keyCodeFromName(std::string_view name) {
  for (const auto& [code, codeName] : kKeyNames) {
    if (codeName == name) return code;
  }
  int32_t number = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  // The whole text must be a number, so 12x is refused.
  if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
  auto key = static_cast<KeyCode>(number);
  // The cast accepts numbers that belong to no key, so the table decides.
  if (keyCodeName(key).empty()) return std::nullopt;
  return key;
}

}  // namespace engine
