/*
 * Prints reference text about the engine: by default the registered component types, or one named
 * type, and with --layers as the first argument the layer pairs that do not collide. Wrong
 * arguments and unknown types leave as a UsageError; a build list that cannot be loaded gives
 * status 2.
 */
#include "app/DescribeCommand.h"

#include <cstdio>
#include <optional>

#include "app/RunOptions.h"
#include "engine/base/LoadError.h"
#include "engine/debug/ComponentReference.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/BuildList.h"

namespace {

int describeLayers(const std::vector<std::string>& args) {
  std::string buildList = defaultBuildList();
  // Starts at 1 because the first argument is --layers itself. A final --build with no value after
  // it falls through to the error.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--build" && i + 1 < args.size())
      buildList = args[++i];
    else
      throw UsageError("describe --layers: unexpected argument \"" + args[i] + "\"");
  }
  engine::LayerCollisions layers;
  try {
    layers = engine::BuildList::load(buildList).layerCollisions();
  } catch (const engine::LoadError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  std::string out = "Layer collisions of " + buildList + " (\"ignoredLayerPairs\"; layers 0 to 31 meet unless listed):\n";
  bool any = false;
  for (int a = 0; a < 32; ++a)
    for (int b = a; b < 32; ++b)
      if (!layers.meet(a, b)) {
        out += "  " + std::to_string(a) + " and " + std::to_string(b) + " do not meet\n";
        any = true;
      }
  if (!any) out += "  every layer meets every layer\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}

}  // namespace

int runDescribe(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "--layers") return describeLayers(args);
  engine::ReferenceFormat format = engine::ReferenceFormat::Text;
  std::optional<std::string> typeName;
  for (const std::string& a : args) {
    // The format flag and the type name may come in either order, but a second name is refused.
    if (a == "--markdown")
      format = engine::ReferenceFormat::Markdown;
    else if (a.starts_with("--") || typeName)
      throw UsageError("describe: unexpected argument \"" + a + "\"");
    else
      typeName = a;
  }
  // All registered types are the default; a name narrows the list to that one entry.
  std::vector<const engine::TypeInfo*> types = engine::TypeRegistry::all();
  if (typeName) {
    const engine::TypeInfo* type = engine::TypeRegistry::find(*typeName);
    if (!type) throw UsageError("describe: unknown component type \"" + *typeName + "\"");
    types = {type};
  }
  std::fputs(engine::componentReference(types, format).c_str(), stdout);
  return 0;
}
