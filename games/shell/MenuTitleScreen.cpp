/*
 * Turns the buttons of the MenuGenerator on the same object into a title screen: a column of game
 * cards above a grid of small demo buttons. awake supplies the scene list if it is empty, the
 * generator's start clones the buttons, and this start, which has to run after it, sorts them by
 * their build entry's menu texts, dresses them and lays them out. Button k is paired with list
 * entry k purely by position, so the children of menuParent must stand in list order.
 */
#include "games/shell/MenuTitleScreen.h"

#include <algorithm>
#include <vector>

#include "engine/describe/Describe.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "games/shell/MenuGenerator.h"
#include "games/shell/StoredBest.h"

namespace Velk::ZURO_KIT {

namespace {

using Texts = std::map<std::string, std::string>;

// The fallback covers a missing key only; a key present with an empty value gives the empty text.
std::string textOr(const Texts& texts, const std::string& key, const std::string& fallback) {
  const auto found = texts.find(key);
  return found == texts.end() ? fallback : found->second;
}

// A button without a RectTransform counts as 0 high, which moves the first card closer to its
// header.
float heightOf(const engine::SceneObject& button) {
  const auto* rect = button.getComponent<engine::RectTransform>();
  return rect ? rect->size.y : 0;
}

engine::SceneObject* child(engine::SceneObject& object, std::string_view name) {
  engine::Transform* found = object.transform().find(name);
  return found ? &found->sceneObject() : nullptr;
}

// A missing child or a child without a text is skipped, so a button prefab may leave parts out.
void setText(engine::SceneObject& object, std::string_view name, const std::string& text) {
  if (engine::SceneObject* part = child(object, name))
    if (auto* label = part->getComponent<engine::Text>()) label->text = text;
}

}  // namespace

ZURO_DEFINE_COMPONENT(MenuTitleScreen)

void MenuTitleScreen::describe(engine::TypeBuilder<MenuTitleScreen>& t) {
  using M = MenuTitleScreen;
  // After the menu's own start, which makes the buttons.
  t.executionOrder(100);
  t.field("GamesHeader", &M::GamesHeader)
      .field("DemosHeader", &M::DemosHeader)
      .field("HeaderGap", &M::HeaderGap)
      .field("CardSpacing", &M::CardSpacing)
      .field("SectionGap", &M::SectionGap)
      .field("DemoSize", &M::DemoSize)
      .field("DemoColor", &M::DemoColor)
      .field("DemoFontSize", &M::DemoFontSize)
      .atLeast(1)
      .field("DemoColumns", &M::DemoColumns)
      .atLeast(1)
      .field("DemoSpacing", &M::DemoSpacing)
      .field("Bottom", &M::Bottom);
}

MenuGenerator* MenuTitleScreen::menu() const { return getComponent<MenuGenerator>(); }

void MenuTitleScreen::awake() {
  MenuGenerator* generator = menu();
  if (!generator) {
    warn("no MenuGenerator on this object: there is no menu to dress");
    return;
  }
  // An authored list takes precedence. Names copied in build order make entry k open build index
  // k, except that a repeated name leads to its first occurrence.
  if (!generator->SceneObjList.empty()) return;
  for (const auto& entry : engine::Engine::current().buildList().entries()) generator->SceneObjList.push_back(entry.name);
}

// Follows the same first-occurrence rule as MenuGenerator::indexOfEntry, so a card describes the
// scene that its button opens. It needs a generator on this object and k inside its list; the loop
// in start ensures both.
std::int32_t MenuTitleScreen::buildIndexOfButton(std::size_t k) const {
  const std::vector<std::string>& list = menu()->SceneObjList;
  return static_cast<std::int32_t>(std::find(list.begin(), list.end(), list[k]) - list.begin());
}

std::string MenuTitleScreen::bestText(std::int32_t buildIndex) const {
  engine::Engine& engine = engine::Engine::current();
  const engine::BuildList::Entry* entry = engine.buildList().at(buildIndex);
  if (!entry) return "";
  const engine::Settings& stored = engine.settings();
  const std::string record = textOr(entry->menu, "record", "points");
  if (record == "none") return "";  // a game that keeps no record
  // This setting is not keyed by scene name, so every game with the "level" record shows the same
  // number.
  if (record == "level") return "LEVEL " + std::to_string(stored.getInt("CurrentLevel", 1));
  const std::optional<std::int32_t> best = StoredBest::read(stored, entry->name);
  if (!best) return "NOT PLAYED";
  // "none" and "level" have returned by now; whatever is left other than "seconds" is formatted as
  // points.
  const StoredBest::Kind kind = record == "seconds" ? StoredBest::Kind::Seconds : StoredBest::Kind::Points;
  return "BEST " + StoredBest::format(kind, *best);
}

void MenuTitleScreen::dressCard(engine::SceneObject& button, const Texts& texts, std::int32_t buildIndex) const {
  setText(button, "Caption", textOr(texts, "title", button.name()));
  // A missing rule is written as an empty text, which clears what the prefab held there.
  setText(button, "Rule", textOr(texts, "rule", ""));
  setText(button, "Best", bestText(buildIndex));
}

void MenuTitleScreen::dressDemo(engine::SceneObject& button, const Texts& texts) const {
  if (auto* rect = button.getComponent<engine::RectTransform>()) rect->size = DemoSize;
  if (auto* image = button.getComponent<engine::Image>()) image->color = DemoColor;
  // Demos are made from the same prefab as the cards, so the parts they do not use are switched
  // off and the caption takes over the whole button.
  for (const char* part : {"Rule", "Best"})
    if (engine::SceneObject* detail = child(button, part)) detail->setActive(false);
  if (engine::SceneObject* caption = child(button, "Caption")) {
    caption->transform().setLocalPosition({0, 0, 0});
    if (auto* rect = caption->getComponent<engine::RectTransform>()) rect->size = {DemoSize.x - 16, DemoSize.y};
    if (auto* label = caption->getComponent<engine::Text>()) {
      label->text = textOr(texts, "title", button.name());
      label->fontSize = DemoFontSize;
      label->alignment = engine::Text::Alignment::MiddleCenter;
    }
  }
}

void MenuTitleScreen::start() {
  MenuGenerator* generator = menu();
  engine::Transform* parent = generator ? generator->menuParent.get() : nullptr;
  if (!parent) return;
  const engine::BuildList& list = engine::Engine::current().buildList();
  std::vector<engine::SceneObject*> cards;
  std::vector<engine::SceneObject*> demos;
  const auto& buttons = parent->sceneObject().children();
  // Children beyond the end of the list have no entry to describe them and are left as they are.
  for (std::size_t k = 0; k < buttons.size() && k < generator->SceneObjList.size(); ++k) {
    engine::SceneObject& button = *buttons[k];
    const std::int32_t index = buildIndexOfButton(k);
    const engine::BuildList::Entry* entry = list.at(index);
    const Texts texts = entry ? entry->menu : Texts{};
    // A scene without a section, or an index without a build entry, lands among the demos under
    // its title or else its button's name.
    const std::string section = textOr(texts, "section", "demos");
    if (section == "hidden") {
      // A hidden button stays a child of the parent, so the pairing of the later buttons with
      // their entries does not shift; it joins neither group and takes no room.
      button.setActive(false);
    } else if (section == "games") {
      dressCard(button, texts, index);
      cards.push_back(&button);
    } else {
      if (section != "demos")
        warn("build index " + std::to_string(index) + " has the menu section \"" + section +
             "\" (known: games, demos, hidden); listed with the demos");
      dressDemo(button, texts);
      demos.push_back(&button);
    }
  }

  // Lay out in the button parent's own units, from its point down.
  float y = 0;
  std::vector<std::pair<engine::SceneObject*, float>> headers;
  if (!cards.empty()) {
    headers.emplace_back(GamesHeader.get(), y);
    // Centre of the first card, with y falling downwards: HeaderGap 60 and a card 100 high give 0
    // - 60 - 50 = -110.
    const float first = y - HeaderGap - heightOf(*cards.front()) / 2;
    for (std::size_t k = 0; k < cards.size(); ++k)
      cards[k]->transform().setLocalPosition({0, first - CardSpacing * static_cast<float>(k), 0});
    // The next section is measured from the centre of the last card: with first at -110, three
    // cards, CardSpacing 120 and SectionGap 150, y becomes -110 - 240 - 150 = -500.
    y = first - CardSpacing * static_cast<float>(cards.size() - 1) - SectionGap;
  }
  float lowest = y;
  if (!demos.empty()) {
    headers.emplace_back(DemosHeader.get(), y);
    // Used as a divisor below, so it must not be 0 even if the field was set past its authored
    // limit.
    const std::int32_t columns = std::max(DemoColumns, 1);
    for (std::size_t k = 0; k < demos.size(); ++k) {
      const float column = static_cast<float>(static_cast<std::int32_t>(k) % columns);
      const float row = static_cast<float>(static_cast<std::int32_t>(k) / columns);
      // Centres the columns on x = 0: with DemoSpacing.x 200, three columns stand at -200, 0 and
      // 200, two at -100 and 100. A last row that is not full still starts at the left.
      const float x = (column - (static_cast<float>(columns) - 1) / 2) * DemoSpacing.x;
      // Rows only go down as k grows, so after the loop this holds the centre of the bottom row.
      lowest = y - HeaderGap - DemoSize.y / 2 - row * DemoSpacing.y;
      demos[k]->transform().setLocalPosition({x, lowest, 0});
    }
    // From the centre of the bottom row to its lower edge, which is what has to fit on the screen.
    lowest -= DemoSize.y / 2;
  }
  if (GamesHeader) GamesHeader->setActive(!cards.empty());
  if (DemosHeader) DemosHeader->setActive(!demos.empty());

  // Too many scenes for the screen: everything shrinks alike.
  const float room = parent->position().y - Bottom;
  // With lowest at -1200 and a room of 900 the scale is 900 / 1200 = 0.75. Content that fits keeps
  // 1, as does a parent at or below Bottom, where the division would give no usable scale.
  const float scale = lowest < -room && room > 0 ? room / -lowest : 1;
  parent->setLocalScale({scale, scale, 1});
  for (const auto& [header, at] : headers) {
    if (!header) continue;
    // Taken through the parent after its scale is set, so headers follow the shrunken layout
    // without having to be its children: at scale 0.75, a header at -500 lands 375 of the unscaled
    // units below the parent's point.
    header->transform().setPosition(parent->transformPoint({0, at, 0}));
    header->transform().setLocalScale({scale, scale, 1});
  }
}

}  // namespace Velk::ZURO_KIT
