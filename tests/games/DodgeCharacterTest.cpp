// The player character of the Dodge game: dodge levels from its trigger contacts, and defeat.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "games/dodge/BullControl.h"
#include "games/dodge/CharacterControl_Dodge.h"
#include "games/dodge/GameSettings_Dodge.h"
#include "kit/movement/Zuro_FreeMovement.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector3;

constexpr float kStep = 1.0f / 60;

void expectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A player, a game to score in and one standing bull with its zones and body, away from the
// player so that only the contacts a test sends reach the character.
class DodgeCharacter : public ::testing::Test {
 protected:
  DodgeCharacter() {
    game.CurrentScoreText = &SceneObject::create("Score").addComponent<engine::Text>();
    endPanel.setActive(false);
    game.EndGameUI = &endPanel;

    player.addComponent<engine::RigidBody>().setMass(2);
    player.getComponent<engine::RigidBody>()->setUseGravity(false);
    movement.Enable = true;
    character.GameSettingsCS = &game;
    character.CharacterModel = &model;
    model.addComponent<engine::Animator>();
    body.addComponent<engine::MeshRenderer>().material()->color = engine::Color(0.8f, 0.6f, 0.4f, 1);
    character.CharacterRender = body.getComponent<engine::MeshRenderer>();
    character.HidedOnDefeated = &crown;
    character.HitFX = &SceneObject::create("Hit FX");
    for (const char* name : {"Popup 1", "Popup 2", "Popup 3"}) character.ScoreLevelPopup.emplace_back(&SceneObject::create(name));
    character.ScoreForLevel = {1, 3, 5};

    addBull();
  }

  // A standing bull at (3, 0, 4) with its three zones and its body 1 unit up; the contacts go to it from now on.
  BullControl& addBull() {
    SceneObject& root = SceneObject::create("Bull");
    root.transform().setPosition(Vector3(3, 0, 4));
    bull = &root.addComponent<BullControl>();
    bull->AutoRemoveTime = 100;
    for (int layer : {7, 8, 9}) {
      SceneObject& zone = SceneObject::create("Zone " + std::to_string(layer), &root.transform());
      zone.setTag("Score Object");
      zone.setLayer(layer);
      zones[layer - 7] = &zone.addComponent<engine::BoxCollider>();
      zones[layer - 7]->setIsTrigger(true);
    }
    SceneObject& enemy = SceneObject::create("Body", &root.transform());
    enemy.transform().setLocalPosition(Vector3(0, 1, 0));
    enemy.setTag("Enemy");
    bullBody = &enemy.addComponent<engine::BoxCollider>();
    bullBody->setIsTrigger(true);
    return *bull;
  }
  engine::Collider& zone(int layer) const { return *zones[layer - 7]; }
  // "+7" enters the zone on layer 7, "-7" leaves it; steps are separated by spaces.
  void contacts(const std::string& steps) {
    std::istringstream in(steps);
    for (std::string step; in >> step;) {
      engine::Collider& z = zone(std::stoi(step.substr(1)));
      if (step[0] == '+')
        character.onTriggerEnter(z);
      else
        character.onTriggerExit(z);
    }
  }
  SceneObject* rootNamed(const std::string& name) const {
    for (const auto& root : engine.activeScene().roots())
      if (root->name() == name) return root.get();
    return nullptr;
  }

  testing_support::LogCapture log;
  engine::Engine engine;
  GameSettings_Dodge& game = SceneObject::create("Game").addComponent<GameSettings_Dodge>();
  SceneObject& endPanel = SceneObject::create("End");
  SceneObject& player = SceneObject::create("Player");
  Zuro_FreeMovement& movement = player.addComponent<Zuro_FreeMovement>();
  CharacterControl_Dodge& character = player.addComponent<CharacterControl_Dodge>();
  SceneObject& model = SceneObject::create("Model", &player.transform());
  SceneObject& body = SceneObject::create("Body", &model.transform());
  SceneObject& crown = SceneObject::create("Crown", &player.transform());
  BullControl* bull = nullptr;
  engine::Collider* zones[3] = {};
  engine::Collider* bullBody = nullptr;
};

struct ContactCase {
  const char* steps;
  int level;
  bool dodged;
  int score;
};

TEST_F(DodgeCharacter, ZonesEnteredAndTheOuterOneLeftGiveTheDodgeLevelAndItsScore) {
  const ContactCase cases[] = {
      {"+7", 1, false, 0},
      {"+7 -7", 1, true, 1},
      {"+7 +8 -8 -7", 2, true, 3},
      {"+7 +8 +9 -9 -8 -7", 3, true, 5},
      // Leaving the middle or inner zone completes nothing.
      {"+7 +8 +9 -9 -8", 3, false, 0},
      // The first zone entered gives level 1, whichever it is; a later entry raises it.
      {"+9", 1, false, 0},
      {"+9 -9 +9 -7", 3, true, 5},
      {"+8 +8 -7", 2, true, 3},
      // The level never falls.
      {"+7 +9 +8 -7", 3, true, 5},
      // Leaving the outer zone unentered scores nothing and the bull stays scorable.
      {"-7", 0, false, 0},
      {"-7 +7 +8 -7", 2, true, 3},
      // Scored once, never again.
      {"+7 -7 +7 +8 +9 -7", 1, true, 1},
  };
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.steps);
    const BullControl& fresh = addBull();
    const int before = game.currentScore();
    contacts(c.steps);
    EXPECT_EQ(fresh.ScoreLevel, c.level);
    EXPECT_EQ(fresh.Dodged, c.dodged);
    EXPECT_EQ(game.currentScore() - before, c.score);
  }
}

TEST_F(DodgeCharacter, AScoreIsTruncatedTowardZero) {
  character.ScoreForLevel = {2.9f, 3, 5};
  contacts("+7 -7");
  EXPECT_EQ(game.currentScore(), 2);
  EXPECT_EQ(game.CurrentScoreText->text, "2");
}

TEST_F(DodgeCharacter, ACompletedDodgeShowsItsLevelsPopupBesideThePlayerForThreeSeconds) {
  player.transform().setPosition(Vector3(-2, 0, 1));
  engine.tick(kStep);
  contacts("+7 +8 -7");
  SceneObject* popup = rootNamed("Popup 2(Clone)");
  ASSERT_NE(popup, nullptr);
  expectNear(popup->transform().position(), Vector3(-1, 2, 3));
  expectNear(popup->transform().eulerAngles(), Vector3());
  EXPECT_EQ(rootNamed("Popup 1(Clone)"), nullptr);
  EXPECT_EQ(rootNamed("Popup 3(Clone)"), nullptr);
  for (int i = 0; i < 179; ++i) engine.tick(kStep);
  EXPECT_NE(rootNamed("Popup 2(Clone)"), nullptr);
  engine.tick(kStep);
  EXPECT_EQ(rootNamed("Popup 2(Clone)"), nullptr);
}

TEST_F(DodgeCharacter, TouchingABullsBodyDefeatsThePlayer) {
  engine.tick(kStep);
  contacts("+7");
  character.onTriggerEnter(*bullBody);

  EXPECT_TRUE(character.Defeat);
  const engine::Color darkened = body.getComponent<engine::MeshRenderer>()->material()->color;
  EXPECT_EQ(darkened, engine::Color(0.4f, 0.3f, 0.2f, 0.5f));
  // The model faces the bull's body on the ground, (3, 0, 4), and the player is knocked the other way.
  expectNear(model.transform().forward(), Vector3(0.6f, 0, 0.8f));
  EXPECT_TRUE(model.getComponent<engine::Animator>()->getBool("Defeated"));
  EXPECT_FALSE(crown.activeSelf());
  expectNear(player.getComponent<engine::RigidBody>()->velocity(), Vector3(-0.6f * 24, 1, -0.8f * 24) * 0.5f);
  // The hit effect where the body's bounds come nearest the player: the body spans (2.5 .. 3.5, 0.5 .. 1.5, 3.5 .. 4.5).
  SceneObject* hit = rootNamed("Hit FX(Clone)");
  ASSERT_NE(hit, nullptr);
  expectNear(hit->transform().position(), Vector3(2.5f, 0.5f, 3.5f));
  expectNear(hit->transform().eulerAngles(), Vector3());
  EXPECT_FALSE(movement.Enable);
  EXPECT_TRUE(game.defeated()) << "the game-over routine began in the same frame tick";

  // The game-over routine runs on the character: the game's own routines do not hold it.
  game.stopAllRoutines();
  for (int i = 0; i < 180; ++i) engine.tick(kStep);
  EXPECT_TRUE(endPanel.activeSelf());
}

TEST_F(DodgeCharacter, AfterTheDefeatNoContactChangesAnything) {
  engine.tick(kStep);
  contacts("+7 +8");
  character.onTriggerEnter(*bullBody);
  const Vector3 facing = model.transform().forward();
  contacts("+9 -9 -8 -7");
  character.onTriggerEnter(*bullBody);
  EXPECT_EQ(bull->ScoreLevel, 2);
  EXPECT_FALSE(bull->Dodged);
  EXPECT_EQ(game.currentScore(), 0);
  expectNear(model.transform().forward(), facing);
  int hits = 0;
  for (const auto& root : engine.activeScene().roots()) hits += root->name() == "Hit FX(Clone)";
  EXPECT_EQ(hits, 1);
}

TEST_F(DodgeCharacter, AScoringZoneOutsideABullIsIgnoredWithAWarning) {
  SceneObject& stray = SceneObject::create("Stray");
  stray.setTag("Score Object");
  stray.setLayer(7);
  auto& volume = stray.addComponent<engine::BoxCollider>();
  volume.setIsTrigger(true);
  character.onTriggerEnter(volume);
  character.onTriggerExit(volume);
  EXPECT_EQ(game.currentScore(), 0);
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "the scoring zone \"Stray\" is not a direct child of a bull"));
}

}  // namespace
}  // namespace Velk::ZURO_KIT
