// Field attributes in the type descriptions (section headings, read-only data,
// lower limits held at scene loading), notes for authors, and the component reference built from them.
#include "engine/debug/ComponentReference.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/describe/Describe.h"
#include "engine/scene/SceneReader.h"
#include "engine/base/JsonDocument.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

struct GaugeMark {
  std::string name;
  float weight = 2;

  static void describe(TypeBuilder<GaugeMark>& t) { t.field("name", &GaugeMark::name).field("weight", &GaugeMark::weight); }
};

// The initial values below reappear as the defaults in the expected text, 1 for Limit as "1.0" and
// 3 for Count as "3", so both have to change together.
class Gauge : public Component {
  ZURO_COMPONENT(Gauge)

 public:
  enum class Face { Round, Square };

  float Limit = 1;
  std::int32_t Count = 3;
  std::string Title = "a|b";
  Face Shape = Face::Round;
  std::vector<GaugeMark> Marks;
  float Reading = 0;
  Ref<Gauge> Next;
  Event<float, bool> OnReading;
  Event<> OnReset;

  void SetLimit(float limit) { Limit = limit; }
  void Reset() {}
};

}  // namespace

ZURO_ENUM(Gauge::Face, "Round", "Square")

namespace {

ZURO_DEFINE_COMPONENT(Gauge)
void Gauge::describe(TypeBuilder<Gauge>& t) {
  // header(), atLeast() and readOnly() act on the field added just before them, so their place in
  // the chain matters: the "Limits" heading belongs to Limit, and Count shows just its own lower
  // limit.
  t.note("Reads in tenths.")
      .field("Limit", &Gauge::Limit)
      .header("Limits")
      .atLeast(0.5f)
      .field("Count", &Gauge::Count)
      .atLeast(1)
      .field("Title", &Gauge::Title)
      .field("Shape", &Gauge::Shape)
      .field("Marks", &Gauge::Marks)
      .field("Reading", &Gauge::Reading)
      .header("Output")
      .readOnly()
      .field("Next", &Gauge::Next)
      .field("OnReading", &Gauge::OnReading)
      .field("OnReset", &Gauge::OnReset)
      .op("SetLimit", &Gauge::SetLimit)
      .op("Reset", &Gauge::Reset);
}

const std::vector<const TypeInfo*> kGauge{&Gauge::staticType()};

TEST(ComponentReference, TextListsFieldsWithDefaultsAndAttributesThenOperationsAndEvents) {
  // The whole text is compared, so order counts too. The events are added with field() and before
  // the operations, yet they stay out of the field list and come last under their own heading.
  EXPECT_EQ(componentReference(kGauge, ReferenceFormat::Text),
            "Gauge\n"
            "  note: Reads in tenths.\n"
            "  fields:\n"
            "    Limit: float = 1.0  [section \"Limits\", at least 0.5]\n"
            "    Count: int = 3  [at least 1]\n"
            "    Title: text = \"a|b\"\n"
            "    Shape: enumeration: Round, Square = \"Round\"\n"
            "    Marks: list of record = []\n"
            "    Marks[].name: text = \"\"\n"
            "    Marks[].weight: float = 2.0\n"
            "    Reading: float = 0.0  [section \"Output\", read-only]\n"
            "    Next: reference to a component: Gauge = null\n"
            "  operations:\n"
            "    SetLimit(float)\n"
            "    Reset()\n"
            "  events:\n"
            "    OnReading(float, bool)\n"
            "    OnReset()\n");
}

TEST(ComponentReference, MarkdownIsATablePerTypeWithCellsEscaped) {
  const std::string md = componentReference(kGauge, ReferenceFormat::Markdown);
  EXPECT_TRUE(md.starts_with("# Components\n")) << md;
  EXPECT_NE(md.find("## Gauge\n\nReads in tenths.\n\n| Field"), std::string::npos) << "the note under the heading";
  EXPECT_NE(md.find("| `Limit` | float | `1.0` | section \"Limits\", at least 0.5 |\n"), std::string::npos) << md;
  // The doubled backslash is C++ escaping; the cell itself holds one backslash before the pipe.
  // Title has no attributes, hence the empty last cell.
  EXPECT_NE(md.find("| `Title` | text | `\"a\\|b\"` |  |\n"), std::string::npos) << "a pipe would split the cell";
  EXPECT_NE(md.find("- `OnReading(float, bool)`\n"), std::string::npos) << md;
}

TEST(FieldAttributes, LowerLimitsAreHeldWhenASceneLoadsWithAWarning) {
  struct Case {
    const char* fields;
    float limit;
    std::int32_t count;
    std::vector<std::string> warnings;
  };
  // A value below the limit is raised to it with one warning per field. The limit itself is
  // allowed, so 0.5 and 1 pass silently. The last case leaves Count out, which keeps its default 3
  // without a warning.
  const Case cases[] = {
      {R"("Limit": 0.2, "Count": 0)", 0.5f, 1,
       {"Gauge on \"Dial\": Limit 0.2 is below 0.5; using 0.5", "Gauge on \"Dial\": Count 0 is below 1; using 1"}},
      {R"("Limit": 0.5, "Count": 1)", 0.5f, 1, {}},
      {R"("Limit": 7)", 7, 3, {}},
  };
  for (const Case& c : cases) {
    // Made anew for each case and before the load, so that the exact comparison below sees the
    // warnings of this scene alone.
    testing_support::LogCapture log;
    const std::string text = std::string(R"({ "name": "S", "objects": [ { "name": "Dial", "components": [ { "type": "Gauge", )") +
                             c.fields + " } ] } ] }";
    auto scene = SceneReader::fromJson(parseJsonDocument(text, "test.json"), "test.json", -1);
    const Gauge* gauge = scene->roots().front()->getComponent<Gauge>();
    EXPECT_EQ(gauge->Limit, c.limit) << c.fields;
    EXPECT_EQ(gauge->Count, c.count) << c.fields;
    EXPECT_EQ(log.texts(LogLevel::Warning), c.warnings) << c.fields;
  }
}

TEST(FieldAttributes, ALowerLimitNeedsANumberField) {
  std::vector<FieldInfo> fields;
  const TypeInfo* base = nullptr;
  // Works on a local field list instead of a scene: the wrong use on a string field has to show
  // while the type is being described, before any data is loaded.
  TypeBuilder<Gauge> builder(fields, nullptr, &base, nullptr);
  EXPECT_THROW(builder.field("Title", &Gauge::Title).atLeast(1), std::logic_error);
}

}  // namespace
