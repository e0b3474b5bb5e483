// The build list knows scenes by their own "name" (then by file name), refuses
// two scenes of one name, keeps an entry's menu texts, and a restart reloads exactly
// the running scene's file.
#include "engine/scene/BuildList.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/LoadError.h"
#include "tests/support/LogCapture.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// Runs BuildList::load on real JSON files written into a new temporary folder for each test. A
// test writes its scene files before it loads the list, because loading takes the scenes' names
// from those files. Results are read through at, indexOf, indexOfFile and layerCollisions, while a
// refused list is checked by the text of the LoadError it throws. Two tests also hand the list to
// an Engine: one follows restarts over several ticks, the other checks the layers that physics
// uses.
class BuildListFiles : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuro-buildlist-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and pattern holds the real folder name afterwards. A fatal failure here makes gtest
    // skip the test body.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  // Creates the parent folders first, so a test can pass a name such as "scenes/Other.json".
  // Writing to a name again replaces the file, which the loops that reuse "bad.json" rely on. The
  // full path is returned.
  std::string write(const std::string& file, const std::string& text) {
    const std::string path = (folder / file).string();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a loader opens it.
    std::ofstream(path) << text;
    return path;
  }
  // A build list of these entries (paths relative to the list).
  std::string list(const std::vector<std::string>& entries) {
    std::string text = R"({ "scenes": [)";
    // The comma goes before each entry but the first: A.json and B.json give ["A.json", "B.json"],
    // and no entries give []. Names are put in unescaped, so they must not hold quotes or
    // backslashes.
    for (std::size_t i = 0; i < entries.size(); ++i) text += (i ? ", \"" : "\"") + entries[i] + "\"";
    return write("build.json", text + "] }");
  }

  // As a fixture member it exists before an Engine made in a test body and outlives it.
  testing_support::LogCapture log;
  std::filesystem::path folder;
};

TEST_F(BuildListFiles, ScenesAreKnownByTheirOwnNameThenByFileName) {
  write("level-one.json", R"({ "name": "Level 1", "objects": [] })");
  write("Menu.json", R"({ "objects": [] })");
  write("Broken.json", R"({ "objects": [ )");
  // The cut-off file and the missing one do not make the list's own load throw; each still takes
  // its place and index.
  const BuildList built = BuildList::load(list({"level-one.json", "Menu.json", "Broken.json", "Missing.json"}));
  ASSERT_EQ(built.size(), 4u);
  EXPECT_EQ(built.at(0)->name, "Level 1");
  EXPECT_EQ(built.at(1)->name, "Menu") << "without a name, the file name";
  EXPECT_EQ(built.at(2)->name, "Broken") << "an unreadable file keeps its file name; loading it reports the fault";
  EXPECT_EQ(built.at(3)->name, "Missing");

  struct Lookup {
    const char* name;
    std::optional<int> index;
  };
  // Index 0 answers to its own name and to its file name without the extension. The whole name has
  // to match, so "Level" finds nothing, and neither does a name with ".json".
  for (const Lookup& l : {Lookup{"Level 1", 0}, Lookup{"level-one", 0}, Lookup{"Menu", 1}, Lookup{"Broken", 2},
                          Lookup{"Level", std::nullopt}, Lookup{"level-one.json", std::nullopt}}) {
    SCOPED_TRACE(l.name);
    EXPECT_EQ(built.indexOf(l.name), l.index);
  }
  EXPECT_EQ(built.indexOfFile((folder / "." / "Menu.json").string()), 1) << "the same file, however spelled";
  // The same file name in another folder is another file, so the folder takes part in the
  // comparison.
  EXPECT_EQ(built.indexOfFile((folder / "other" / "Menu.json").string()), std::nullopt);
}

TEST_F(BuildListFiles, TwoScenesOfOneNameAreRefusedNamingTheFileAndBothEntries) {
  struct Case {
    const char* what;
    std::vector<std::string> entries;
    const char* first;
    const char* second;
  };
  write("A.json", R"({ "name": "Arena", "objects": [] })");
  write("B.json", R"({ "name": "Arena", "objects": [] })");
  write("Plain.json", R"({ "objects": [] })");
  // This scene's own name equals the name Plain.json gets from its file, so the clash is between a
  // written name and a derived one.
  write("C.json", R"({ "name": "Plain", "objects": [] })");
  for (const Case& c : {Case{"two files named alike", {"Plain.json", "A.json", "B.json"}, "$.scenes[1] (A.json)", "$.scenes[2]: the scene \"Arena\" (B.json)"},
                        Case{"a name that is another's file name", {"Plain.json", "C.json"}, "$.scenes[0] (Plain.json)", "$.scenes[1]: the scene \"Plain\" (C.json)"},
                        Case{"one file listed twice", {"A.json", "A.json"}, "$.scenes[0] (A.json)", "$.scenes[1]: the scene \"Arena\" (A.json)"}}) {
    SCOPED_TRACE(c.what);
    const std::string file = list(c.entries);
    try {
      BuildList::load(file);
      // Reached only when load returns without throwing, which is the failure this case looks for.
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      const std::string message = e.what();
      // rfind with start 0 can match at position 0 alone, so this asks whether the message begins
      // with the list's path.
      EXPECT_EQ(message.rfind(file + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.first), std::string::npos) << message;
      EXPECT_NE(message.find(c.second), std::string::npos) << message;
    }
  }
}

TEST_F(BuildListFiles, AnEntryMayCarryMenuTextsAndIsRefusedWhenMalformed) {
  write("Dodge.json", R"({ "objects": [] })");
  write("Demo.json", R"({ "objects": [] })");
  // The two forms of an entry stand side by side: an object with a file and menu texts, and a bare
  // path, which ends up with an empty menu.
  const std::string good = write("good.json", R"({ "scenes": [
      { "file": "Dodge.json", "menu": { "section": "games", "title": "Dodge" } }, "Demo.json" ] })");
  const BuildList built = BuildList::load(good);
  ASSERT_EQ(built.size(), 2u);
  EXPECT_EQ(built.at(0)->name, "Dodge");
  EXPECT_EQ(built.at(0)->path, (folder / "Dodge.json").string());
  EXPECT_EQ(built.at(0)->menu, (std::map<std::string, std::string>{{"section", "games"}, {"title", "Dodge"}}));
  EXPECT_TRUE(built.at(1)->menu.empty());

  struct Case {
    const char* entry;
    const char* message;
  };
  // A missing file, a file that is not a text and an entry that is a plain number share one
  // message. Faults deeper in the entry extend the JSON path, down to $.scenes[0].menu.title.
  for (const Case& c : {Case{R"({ "menu": {} })", "$.scenes[0]: expected a scene file path or"},
                        Case{R"({ "file": 3 })", "$.scenes[0]: expected a scene file path or"},
                        Case{R"({ "file": "Dodge.json", "menu": "games" })", "$.scenes[0].menu: expected an object of texts"},
                        Case{R"({ "file": "Dodge.json", "menu": { "title": 1 } })", "$.scenes[0].menu.title: expected a text, found 1"},
                        Case{R"({ "file": "Dodge.json", "card": {} })", "$.scenes[0].card: unknown key"},
                        Case{"7", "$.scenes[0]: expected a scene file path or"}}) {
    SCOPED_TRACE(c.entry);
    const std::string file = write("bad.json", std::string(R"({ "scenes": [ )") + c.entry + " ] }");
    try {
      BuildList::load(file);
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(file + ": " + c.message), std::string::npos) << e.what();
    }
  }
}

// The restart of a game: loadScene by the running scene's own name, or reloadActiveScene.
TEST_F(BuildListFiles, ARestartReloadsExactlyTheRunningScene) {
  write("scenes/level-one.json", R"({ "name": "Level 1", "objects": [ { "name": "Level one" } ] })");
  // A decoy: its file name is the other scene's own name. It is not in the build list, so loading
  // "Level 1" must not reach it.
  write("scenes/Level 1.json", R"({ "objects": [ { "name": "Not this one" } ] })");
  write("scenes/Other.json", R"({ "name": "Other", "objects": [ { "name": "Other" } ] })");
  const std::string copy = write("elsewhere/level-one.json", R"({ "name": "Level 1", "objects": [ { "name": "Copy" } ] })");

  Engine engine;
  // A new engine already has an active scene, "Untitled", which has no file to read again. The
  // request is answered with an error line.
  engine.reloadActiveScene();
  EXPECT_TRUE(log.contains(LogLevel::Error, "cannot reload the scene \"Untitled\": it was not loaded from a file"));
  log.clear();
  engine.buildList() = BuildList::load(write("build.json", R"({ "scenes": ["scenes/Other.json", "scenes/level-one.json"] })"));
  // This only asks for the load; the scene is there after the next tick.
  engine.loadScene("Level 1");
  engine.tick(1.0f / 60);
  ASSERT_NE(SceneObject::find("Level one"), nullptr) << "by its name, not the file named so";
  EXPECT_EQ(engine.activeScene().buildIndex(), 1);

  // A Ref turns false once its object is destroyed. A raw pointer could not show that the reload
  // replaced the object with a new one of the same name.
  Ref<SceneObject> before(SceneObject::find("Level one"));
  engine.reloadActiveScene();
  engine.tick(1.0f / 60);
  EXPECT_FALSE(before) << "loaded anew";
  EXPECT_NE(SceneObject::find("Level one"), nullptr);
  EXPECT_EQ(engine.activeScene().name(), "Level 1");
  EXPECT_EQ(engine.activeScene().buildIndex(), 1);

  // A file outside the list reloads itself, not the listed scene of its name.
  engine.loadSceneFileNow(copy, engine.buildList().indexOfFile(copy).value_or(-1));
  engine.reloadActiveScene();
  engine.tick(1.0f / 60);
  EXPECT_NE(SceneObject::find("Copy"), nullptr);
  EXPECT_EQ(SceneObject::find("Level one"), nullptr);
  // indexOfFile found no entry for the copy, so value_or passed -1, and the reload keeps that
  // index although the list has a scene of the same name.
  EXPECT_EQ(engine.activeScene().buildIndex(), -1);
  EXPECT_EQ(engine.activeScene().path(), copy);
  EXPECT_FALSE(log.contains(LogLevel::Error, ""));
}

}  // namespace

namespace {

TEST_F(BuildListFiles, IgnoredLayerPairsDoNotMeetEitherWayAndEveryOtherPairDoes) {
  EXPECT_TRUE(BuildList::load(list({})).layerCollisions() == LayerCollisions()) << "all layers meet by default";
  const std::string path = write("layers.json", R"({ "scenes": [], "ignoredLayerPairs": [[8, 9], [10, 10], [0, 31]] })");
  const LayerCollisions layers = BuildList::load(path).layerCollisions();
  // Each pair works both ways, so [8, 9] also covers 9 with 8, and [10, 10] keeps a layer from
  // meeting itself. The first element spells out std::pair so that the others can be bare braces.
  for (auto [a, b] : {std::pair{8, 9}, {9, 8}, {10, 10}, {0, 31}, {31, 0}}) EXPECT_FALSE(layers.meet(a, b)) << a << "-" << b;
  // Ignoring 8 with 9 leaves 8 with 8 and 9 with 9 meeting.
  for (auto [a, b] : {std::pair{8, 8}, {9, 9}, {8, 10}, {0, 0}, {2, 5}}) EXPECT_TRUE(layers.meet(a, b)) << a << "-" << b;
  // The engine's physics takes the build list's.
  Engine engine;
  // Physics must follow a list assigned after the engine was built, with no scene load or tick in
  // between.
  engine.buildList() = BuildList::load(path);
  EXPECT_TRUE(engine.physics().layerCollisions() == layers);
}

TEST_F(BuildListFiles, MalformedLayerPairsAreRefusedNamingTheFileAndTheEntry) {
  // A valid pair is exactly two whole numbers from 0 to 31; 32 and -1 lie just outside. The index
  // in the message is that of the faulty pair, so [[8, 9], [8]] is reported at [1].
  const struct {
    const char* pairs;
    const char* where;
  } cases[] = {
      {R"({"8": 9})", "$.ignoredLayerPairs: expected a list of layer pairs"},
      {R"([[8, 9], [8]])", "$.ignoredLayerPairs[1]: expected a pair of layers from 0 to 31"},
      {R"([[8, 32]])", "$.ignoredLayerPairs[0]: expected a pair of layers from 0 to 31"},
      {R"([[-1, 3]])", "$.ignoredLayerPairs[0]: expected a pair of layers from 0 to 31"},
      {R"([[1.5, 3]])", "$.ignoredLayerPairs[0]: expected a pair of layers from 0 to 31"},
      {R"([["8", "9"]])", "$.ignoredLayerPairs[0]: expected a pair of layers from 0 to 31"},
      {R"([[1, 2, 3]])", "$.ignoredLayerPairs[0]: expected a pair of layers from 0 to 31"},
  };
  for (const auto& c : cases) {
    const std::string path = write("bad.json", std::string(R"({ "scenes": [], "ignoredLayerPairs": )") + c.pairs + " }");
    try {
      BuildList::load(path);
      ADD_FAILURE() << c.pairs << " was accepted";
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(path + ": " + c.where), std::string::npos) << e.what();
    }
  }
}

}  // namespace
