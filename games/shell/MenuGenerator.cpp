/*
 * Connects buttons to scene loads by build index. At start it either adopts the buttons already
 * present or clones new ones, and both ways end in listen, whose listener calls LoadScene with the
 * index fixed at that moment. For clones SceneObjList gives both the caption and the index, so its
 * order has to match the build list.
 */
#include "games/shell/MenuGenerator.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/describe/Describe.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Velk::ZURO_KIT {

ZURO_DEFINE_COMPONENT(MenuGenerator)

void MenuGenerator::describe(engine::TypeBuilder<MenuGenerator>& t) {
  t.field("SceneObjList", &MenuGenerator::SceneObjList)
      .field("menuParent", &MenuGenerator::menuParent)
      .field("buttonPrefab", &MenuGenerator::buttonPrefab)
      .op("GenerateMenu", &MenuGenerator::GenerateMenu)
      .op("AddListener", &MenuGenerator::AddListener)
      .op("LoadScene", &MenuGenerator::LoadScene);
}

void MenuGenerator::start() {
  if (sceneObject().children().size() >= 2)
    AddListener();
  else
    GenerateMenu();
}

void MenuGenerator::AddListener() {
  const std::vector<engine::Button*> buttons = sceneObject().getComponentsInChildren<engine::Button>();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // The index is the button's place in the search result, so reordering the buttons changes the
    // scenes they open; SceneObjList is not consulted here.
    listen(*buttons[i], static_cast<std::int32_t>(i));
  }
}

void MenuGenerator::GenerateMenu() {
  const engine::SceneObject* prefab = buttonPrefab.get();
  if (!prefab) {
    error("no buttonPrefab, no menu buttons made");
    return;
  }
  engine::Engine& engine = engine::Engine::current();
  // An empty list makes no buttons; a MenuTitleScreen on the same object fills an empty list in
  // its awake.
  for (std::size_t i = 0; i < SceneObjList.size(); ++i) {
    const std::string& entry = SceneObjList[i];
    engine::SceneObject* clone = engine.instantiate(*prefab, menuParent.get());
    if (!clone) continue;  // refused by the engine's clone limits, with an error line
    clone->setName(entry);
    if (auto* caption = clone->getComponentInChildren<engine::Text>()) caption->text = entry;
    auto* button = clone->getComponent<engine::Button>();
    // A clone without a button on its root stays in the menu with its name and caption, but gets
    // no listener.
    if (!button) continue;
    const std::int32_t index = indexOfEntry(i);
    warnIfNotInBuildList(entry, index);
    listen(*button, index);
  }
}

// The search ends just before position, and std::find returns that end when nothing matches, so a
// unique entry gets its own position. In the list A, B, A, position 2 gives 0. The position must
// lie inside the list.
std::int32_t MenuGenerator::indexOfEntry(std::size_t position) const {
  const auto first = std::find(SceneObjList.begin(), SceneObjList.begin() + static_cast<std::ptrdiff_t>(position),
                               SceneObjList[position]);
  return static_cast<std::int32_t>(first - SceneObjList.begin());
}

// A button may outlive the menu (clones go under menuParent): the listener holds a handle.
void MenuGenerator::listen(engine::Button& button, std::int32_t sceneIndex) {
  // sceneIndex is copied into the listener, so later edits of SceneObjList do not change what
  // existing buttons open.
  button.onClick.addListener([menu = engine::Ref<MenuGenerator>(this), sceneIndex] {
    if (menu) menu->LoadScene(sceneIndex);
  });
}

// The list mirrors the build list by hand; a caption that would open another scene is worth a line.
void MenuGenerator::warnIfNotInBuildList(const std::string& entry, std::int32_t index) const {
  // A mismatch is only reported: the caller binds the button to this index all the same.
  const engine::BuildList::Entry* scene = engine::Engine::current().buildList().at(index);
  if (scene && scene->name == entry) return;
  warn("the button \"" + entry + "\" opens build index " + std::to_string(index) +
       (scene ? ", which is the scene \"" + scene->name + "\"" : ", which the build list does not have"));
}

void MenuGenerator::LoadScene(std::int32_t sceneIndex) {
  engine::Engine::current().loadScene(sceneIndex, engine::LoadSceneMode::Single);
}

}  // namespace Velk::ZURO_KIT
