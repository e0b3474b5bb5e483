#include "engine/debug/ComponentReference.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

namespace {

// One row of a type's field table; sub-fields of records are rows of their own ("clips[].name").
struct FieldRow {
  std::string name;
  std::string type;
  std::string defaultValue;  // empty where there is no default to show
  std::string attributes;
};

std::string joined(const std::vector<std::string>& parts, const char* separator) {
  std::string s;
  for (const std::string& p : parts) s += (s.empty() ? "" : separator) + p;
  return s;
}

std::string typeText(const TypeDesc& type) {
  if (type.element) return "list of " + typeText(*type.element);
  if (type.referencedType) return type.name + ": " + type.referencedType().name;
  std::vector<std::string> names;
  for (const EnumEntry& e : type.enumEntries) names.emplace_back(e.name);
  if (type.knownNames) names = type.knownNames();
  if (names.empty()) return type.name;
  return type.name + ": " + joined(names, ", ");
}

std::string attributeText(const FieldAttributes& a) {
  std::vector<std::string> parts;
  if (!a.header.empty()) parts.push_back("section \"" + a.header + "\"");
  if (a.readOnly) parts.emplace_back("read-only");
  if (a.atLeast) parts.push_back("at least " + formatNumber(*a.atLeast));
  return joined(parts, ", ");
}

void addRows(std::vector<FieldRow>& rows, const FieldInfo& field, const std::string& prefix, const nlohmann::json* value) {
  const TypeDesc& type = *field.type;
  rows.push_back({prefix + field.name, typeText(type), value ? value->dump() : "", attributeText(field.attributes)});
  // A record's fields, or those of a list's records, with a default-made record's values.
  const TypeDesc* record = type.recordFields ? &type : type.element && type.element->recordFields ? type.element : nullptr;
  if (!record) return;
  const nlohmann::json defaults = record->recordDefault();
  const std::string inner = prefix + field.name + (record == &type ? "." : "[].");
  for (const FieldInfo& sub : *record->recordFields) addRows(rows, sub, inner, &defaults[sub.name]);
}

struct TypeReference {
  std::vector<FieldRow> fields;
  std::vector<std::string> operations;
  std::vector<std::string> events;
};

TypeReference referenceOf(const TypeInfo& type) {
  TypeReference r;
  // Defaults are read from a default-made component; abstract types have none.
  const std::unique_ptr<Component> sample = type.create ? type.create() : nullptr;
  for (const FieldInfo* field : type.allFields()) {
    void* inSample = sample ? field->in(*sample) : nullptr;
    if (field->type->asEvent) {
      std::vector<std::string> kinds;
      if (inSample)
        for (ValueKind k : field->type->asEvent(inSample)->argumentKinds()) kinds.emplace_back(valueKindName(k));
      r.events.push_back(field->name + "(" + joined(kinds, ", ") + ")");
      continue;
    }
    const nlohmann::json value = inSample ? field->type->write(inSample) : nlohmann::json();
    addRows(r.fields, *field, "", inSample ? &value : nullptr);
  }
  // Run-time fields have no authored default: their value is the component's state at the moment.
  for (const RuntimeFieldInfo* field : type.allRuntimeFields())
    r.fields.push_back({field->name, typeText(*field->type), "", "run-time, read-only"});
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = &type; t; t = t->base) chain.insert(chain.begin(), t);
  for (const TypeInfo* t : chain)
    for (const OpInfo& op : t->ops) r.operations.push_back(op.signature());
  return r;
}

std::string text(const TypeInfo& type) {
  const TypeReference r = referenceOf(type);
  std::string s = type.name;
  if (type.base) s += " (base " + type.base->name + ")";
  if (!type.create) s += " (abstract)";
  if (type.executionOrder != 0) s += " (execution order " + std::to_string(type.executionOrder) + ")";
  s += "\n";
  if (!type.note.empty()) s += "  note: " + type.note + "\n";
  if (!r.fields.empty()) s += "  fields:\n";
  for (const FieldRow& f : r.fields) {
    s += "    " + f.name + ": " + f.type;
    if (!f.defaultValue.empty()) s += " = " + f.defaultValue;
    if (!f.attributes.empty()) s += "  [" + f.attributes + "]";
    s += "\n";
  }
  if (!r.operations.empty()) s += "  operations:\n";
  for (const std::string& op : r.operations) s += "    " + op + "\n";
  if (!r.events.empty()) s += "  events:\n";
  for (const std::string& e : r.events) s += "    " + e + "\n";
  return s;
}

// A table cell: a pipe would end the cell.
std::string cell(const std::string& text) {
  std::string s;
  for (char c : text) s += c == '|' ? std::string("\\|") : std::string(1, c);
  return s;
}

std::string code(const std::string& text) { return text.empty() ? "" : "`" + cell(text) + "`"; }

std::string markdown(const TypeInfo& type) {
  const TypeReference r = referenceOf(type);
  std::string s = "## " + type.name + "\n\n";
  if (!type.note.empty()) s += type.note + "\n\n";
  if (type.base) s += "Base: " + type.base->name + " (its fields come first, its operations are inherited).\n\n";
  if (!type.create) s += "Abstract: only the types built on it are placed on objects.\n\n";
  if (type.executionOrder != 0)
    s += "Execution order " + std::to_string(type.executionOrder) + ": its start and update calls come before those of "
         "components of a higher order.\n\n";
  if (!r.fields.empty()) {
    s += "| Field | Type | Default | Attributes |\n|---|---|---|---|\n";
    for (const FieldRow& f : r.fields)
      s += "| " + code(f.name) + " | " + cell(f.type) + " | " + code(f.defaultValue) + " | " + cell(f.attributes) + " |\n";
    s += "\n";
  }
  if (!r.operations.empty()) {
    s += "Operations:\n";
    for (const std::string& op : r.operations) s += "- `" + op + "`\n";
    s += "\n";
  }
  if (!r.events.empty()) {
    s += "Events:\n";
    for (const std::string& e : r.events) s += "- `" + e + "`\n";
    s += "\n";
  }
  return s;
}

}  // namespace

std::string componentReference(std::span<const TypeInfo* const> types, ReferenceFormat format) {
  std::string s;
  if (format == ReferenceFormat::Markdown)
    s += "# Components\n\nEvery component type with its scene-file fields (type, default value, attributes), "
         "operations and events. Generated by `zuro describe --markdown`; do not edit by hand.\n\n";
  for (const TypeInfo* type : types) {
    if (format == ReferenceFormat::Text && !s.empty()) s += "\n";
    s += format == ReferenceFormat::Markdown ? markdown(*type) : text(*type);
  }
  return s;
}

}  // namespace engine
