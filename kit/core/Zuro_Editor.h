#pragma once
// Inspector metadata of the kit's authored fields: a large section heading above
// a field, and fields shown greyed out. Nothing reads it at run time. Field
// descriptions of the engine carry no attributes, so the kit keeps them in a
// table of its own, keyed by component type name and field name, filled from
// each component's describe().
#include <string>
#include <string_view>

namespace Velk::ZURO_KIT {

struct BigHeaderAttribute {
  std::string Text;
};

struct ReadOnlyAttribute {};

class Zuro_Editor {
 public:
  static void apply(std::string_view typeName, std::string_view fieldName, BigHeaderAttribute header);
  static void apply(std::string_view typeName, std::string_view fieldName, ReadOnlyAttribute readOnly);

  // The heading shown above the field, or nullptr.
  static const BigHeaderAttribute* bigHeader(std::string_view typeName, std::string_view fieldName);
  static bool isReadOnly(std::string_view typeName, std::string_view fieldName);
};

}  // namespace Velk::ZURO_KIT
