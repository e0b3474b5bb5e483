#include "app/DescribeCommand.h"

#include <cstdio>
#include <optional>

#include "app/RunOptions.h"
#include "engine/debug/ComponentReference.h"
#include "engine/reflect/TypeInfo.h"

int runDescribe(const std::vector<std::string>& args) {
  engine::ReferenceFormat format = engine::ReferenceFormat::Text;
  std::optional<std::string> typeName;
  for (const std::string& a : args) {
    if (a == "--markdown")
      format = engine::ReferenceFormat::Markdown;
    else if (a.starts_with("--") || typeName)
      throw UsageError("describe: unexpected argument \"" + a + "\"");
    else
      typeName = a;
  }
  std::vector<const engine::TypeInfo*> types = engine::TypeRegistry::all();
  if (typeName) {
    const engine::TypeInfo* type = engine::TypeRegistry::find(*typeName);
    if (!type) throw UsageError("describe: unknown component type \"" + *typeName + "\"");
    types = {type};
  }
  std::fputs(engine::componentReference(types, format).c_str(), stdout);
  return 0;
}
