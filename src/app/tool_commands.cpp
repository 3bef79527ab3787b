/*
 * Implements two text tools: one checks a content folder and prints its findings, the other lists
 * what the registered classes offer to content. Both take the registry as given, so classes must
 * be registered beforehand. Results go to out, while a folder that cannot be opened is reported on
 * err.
 */
#include "app/tool_commands.h"

#include "app/navigation_check.h"
#include "platform/level/json_to_value.h"
#include "platform/level/level_checker.h"

namespace app {

// Returns 2 when the folder cannot be opened, 1 when there are findings and 0 when there are none,
// so a calling script can tell bad content from a bad path.
int checkContentFolder(const std::string& content, const platform::ClassRegistry& registry,
                       std::ostream& out, std::ostream& err) {
  platform::level::LevelError error;
  auto folder = platform::level::ContentFolder::open(content, &error);
  if (!folder) {
    err << "missions: " << error.toString() << '\n';
    return 2;
  }
  const auto findings = platform::level::checkContent(*folder, registry, checkNavigation);
  for (const auto& f : findings) out << f.toString() << '\n';
  if (findings.empty())
    out << "content is clean: " << folder->buildList().size() << " scenes checked\n";
  return findings.empty() ? 0 : 1;
}

namespace {

// Recurses through array elements, so a nested array reads "array of array of T"; an array type
// must have its element set. An enum E with names A and B reads "E (A|B)".
std::string typeName(const platform::TypeInfo& t) {
  using platform::TypeKind;
  switch (t.kind) {
    case TypeKind::Array:
      return "array of " + typeName(*t.element);
    case TypeKind::Enum: {
      std::string names;
      for (const auto& n : t.enumNames) names += (names.empty() ? "" : "|") + n;
      return t.name + " (" + names + ")";
    }
    default:
      return t.name;
  }
}

// The texts bring their own leading comma because they are printed straight after the type name; a
// plain field adds nothing.
const char* useName(platform::FieldUse use) {
  switch (use) {
    case platform::FieldUse::Plain:
      return "";
    case platform::FieldUse::Optional:
      return ", optional";
    case platform::FieldUse::SceneName:
      return ", names a scene";
    case platform::FieldUse::SceneIndex:
      return ", a build index";
    case platform::FieldUse::Texture:
      return ", names a texture";
    case platform::FieldUse::AudioClip:
      return ", names an audio clip";
    case platform::FieldUse::Model:
      return ", names a model file";
  }
  return "";
}

}  // namespace

void listComponents(const platform::ClassRegistry& registry, std::ostream& out) {
  bool first = true;
  for (const platform::ClassInfo* cls : registry.all()) {
    // Puts the blank line between classes, with none before the first or after the last.
    if (!first) out << '\n';
    first = false;
    out << "class " << cls->name << (cls->triggerDriven ? " (acts on trigger contacts)" : "")
        << '\n';
    for (const auto& f : cls->fields)
      out << "  field " << f.name << ": " << typeName(*f.type) << useName(f.use) << " = "
          << platform::level::valueToJsonText(cls->defaultValue(f)) << '\n';
    // State is listed without a default value, unlike the fields above.
    for (const auto& f : cls->state)
      out << "  state " << f.name << ": " << typeName(*f.type) << '\n';
    for (const auto& op : cls->ops)
      out << "  operation " << op.name << platform::opSignature(op) << '\n';
  }
}

}  // namespace app
