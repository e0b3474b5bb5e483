#pragma once
// The title screen over the scene menu (MenuGenerator on the same object). Before the
// menu makes its buttons, it gives the menu the build list's scene names when the menu
// lists none, so that a scene added to the build list gets its button by itself. Once the
// buttons exist (button i still opens build index i), it dresses each one as its build-list
// entry's "menu" texts ask:
//   "section": "games"  a game card: "title", the one-line "rule", and the best reached
//                       ("record": "points" (default) or "seconds", the game's stored best,
//                       or "level", the stored "CurrentLevel");
//   "section": "demos"  a small entry in the demo grid (also without a "menu" object);
//   "section": "hidden" no button shown (the start-up scene and the menu itself).
// The button template is the game card: a button with the children "Caption", "Rule" and
// "Best"; a demo entry keeps only its caption. Cards stack down from the menu's button
// parent, the demo grid follows, and the whole is scaled down when it would reach below
// Bottom.
#include <cstdint>
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace Velk::ZURO_KIT {

class MenuGenerator;

class MenuTitleScreen : public engine::Component {
  ZURO_COMPONENT(MenuTitleScreen)

 public:
  engine::Ref<engine::SceneObject> GamesHeader;  // shown above the cards when there are games
  engine::Ref<engine::SceneObject> DemosHeader;  // shown above the demo grid when there are demos
  float HeaderGap = 40;     // from a header's point to the top of its first row
  float CardSpacing = 180;  // between the centres of two cards
  float SectionGap = 150;   // from the last card's centre to the demos header's point
  engine::Vector2 DemoSize{320, 84};
  engine::Color DemoColor{0.25f, 0.32f, 0.45f, 1};
  std::int32_t DemoFontSize = 34;
  std::int32_t DemoColumns = 3;
  engine::Vector2 DemoSpacing{340, 100};  // between the centres of two columns and of two rows
  float Bottom = 40;                      // the lowest screen height the menu may reach

  // The text a card shows for the best result of the game of this build index.
  std::string bestText(std::int32_t buildIndex) const;

  void awake() override;
  void start() override;

 private:
  MenuGenerator* menu() const;
  // The build index that the k-th generated button opens.
  std::int32_t buildIndexOfButton(std::size_t k) const;
  void dressCard(engine::SceneObject& button, const std::map<std::string, std::string>& texts,
                 std::int32_t buildIndex) const;
  void dressDemo(engine::SceneObject& button, const std::map<std::string, std::string>& texts) const;
};

}  // namespace Velk::ZURO_KIT
