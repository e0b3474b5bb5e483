#pragma once
// The scene menu: one button per scene, button i opening build index i in place of
// the running scenes. Before the first frame tick it either binds the buttons that the
// menu object already holds (two or more children), in depth-first order, or clones one
// button per entry of SceneObjList under menuParent.
//
// Entries are scene names in build order, shown as captions; a generated button is
// named after its entry, so that input scripts can click "Canvas/Menu/Collect".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/base/Ref.h"

namespace engine {
class Button;
}

namespace Velk::ZURO_KIT {

class MenuGenerator : public engine::Component {
  ZURO_COMPONENT(MenuGenerator)

 public:
  std::vector<std::string> SceneObjList;
  engine::Ref<engine::Transform> menuParent;
  // A button on its root and, somewhere below, a text for the caption.
  engine::Ref<engine::SceneObject> buttonPrefab;

  void GenerateMenu();
  void AddListener();
  void LoadScene(std::int32_t sceneIndex);

  void start() override;

 private:
  // The build index an entry opens: that of its first occurrence in the list.
  std::int32_t indexOfEntry(std::size_t position) const;
  void listen(engine::Button& button, std::int32_t sceneIndex);
  void warnIfNotInBuildList(const std::string& entry, std::int32_t index) const;
};

}  // namespace Velk::ZURO_KIT
