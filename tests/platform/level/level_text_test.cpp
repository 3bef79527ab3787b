// A level file's text edited in place: each edit touches only the value it edits or the one
// member it adds, in the style its neighbours set, and undoing it gives back the very bytes.

#include "platform/level/level_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

using namespace platform::level;

namespace {

// Parses text the test expects to be valid; a parse error fails the test with its message.
LevelText read(const std::string& text) {
  LevelError error;
  auto t = LevelText::parse(text, "scene.json", &error);
  EXPECT_TRUE(t) << error.toString();
  return std::move(*t);
}

// Applies one splice and returns the text it leaves.
std::string edited(const std::string& text, const std::optional<TextSplice>& splice) {
  EXPECT_TRUE(splice);
  LevelText t = read(text);
  LevelError error;
  EXPECT_TRUE(t.apply(*splice, &error)) << error.toString();
  return t.text();
}

// The order in which an object's members should stand, handed to setMember to find the place for a
// new key. Keys that are not in it, such as "extra", have no set place and go last.
constexpr std::array<std::string_view, 9> kObjectKeys = {
    "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};

}  // namespace

TEST(LevelText, NodesKnowWhereTheyStandInTheText) {
  // The text opens with a three-byte UTF-8 byte order mark. Offsets count from the very start of
  // the text, mark included, so the root value begins at 3. An edit that ignored the mark would
  // land three bytes too early.
  const std::string text = "\xEF\xBB\xBF{\"a\": [1, \"t\\\"x\", {\"b\": null}], \"c\" : true}";
  const LevelText t = read(text);
  // Cuts a node's own bytes out of the original text. The end offset is one past the last byte, so
  // quotes and closing brackets are part of the span.
  const auto span = [&](std::string_view pointer) {
    const JsonValue v = t.at(pointer);
    EXPECT_TRUE(v.exists()) << pointer;
    return text.substr(v.textBegin(), v.textEnd() - v.textBegin());
  };
  EXPECT_EQ(span(""), text.substr(3));
  EXPECT_EQ(span("/a"), "[1, \"t\\\"x\", {\"b\": null}]");
  EXPECT_EQ(span("/a/0"), "1");
  EXPECT_EQ(span("/a/1"), "\"t\\\"x\"");
  EXPECT_EQ(span("/a/2"), "{\"b\": null}");
  EXPECT_EQ(span("/a/2/b"), "null");
  EXPECT_EQ(span("/c"), "true");
  // A key's offset points at its opening quote, and the five characters from there include the
  // space this file puts before the colon.
  EXPECT_EQ(text.substr(t.at("/c").keyBegin(), 5), "\"c\" :");
}

TEST(LevelText, PointersNameMembersAndElements) {
  const LevelText t = read(R"({"a/b": {"~x": [10, 20]}, "list": [{"k": 1}]})");
  // In a JSON pointer ~1 stands for a slash and ~0 for a tilde, so this walks to member "a/b",
  // then "~x", then element 1 of [10, 20].
  EXPECT_EQ(t.at("/a~1b/~0x/1").integer(), 20);
  EXPECT_EQ(t.at("/list/0/k").integer(), 1);
  // In turn: an index past the end, a negative one, one that is no number, one with a leading
  // zero, an unknown key, a step into a plain number, and a pointer without its leading slash.
  // Each gives a value that does not exist, not a crash.
  for (const char* missing :
       {"/list/1", "/list/-1", "/list/x", "/list/01x", "/nope", "/a~1b/~0x/0/z", "list"})
    EXPECT_FALSE(t.at(missing).exists()) << missing;
}

TEST(LevelText, ReplacingAValueChangesNothingElse) {
  // The uneven spaces, the 2.50 and the 1e1 would be lost if the text were written out anew from
  // parsed values, so they show that only the target's bytes are replaced.
  const std::string text =
      "{\n"
      "  \"objects\": [\n"
      "    {\"name\": \"Lamp\",   \"position\": [0, 2.50, 0],\n"
      "     \"components\": [{\"class\": \"Light\", \"fields\": {\"range\": 1e1}}]}\n"
      "  ]\n"
      "}\n";
  const LevelText t = read(text);
  std::string error;
  EXPECT_EQ(edited(text, t.replace("/objects/0/components/0/fields/range", "12.5", &error)),
            "{\n"
            "  \"objects\": [\n"
            "    {\"name\": \"Lamp\",   \"position\": [0, 2.50, 0],\n"
            "     \"components\": [{\"class\": \"Light\", \"fields\": {\"range\": 12.5}}]}\n"
            "  ]\n"
            "}\n");
  // There is one object, so index 1 points at nothing; no splice comes back and the error names
  // the pointer.
  EXPECT_FALSE(t.replace("/objects/1", "{}", &error));
  EXPECT_EQ(error, "nothing at /objects/1");
}

TEST(LevelText, AMemberIsAddedWhereItsOrderPutsItInTheObjectsOwnStyle) {
  struct Case {
    const char* what;
    std::string text, pointer, key, json, expected;
  };
  // Most cases add one key and compare the whole text. For example, adding position to name,
  // active and children puts it after active and before children, since that is its place in
  // kObjectKeys. Whether it gets its own line, its indent and its colon spacing are taken from the
  // members already there. With {"name":"A"} the new member copies the bare colon, but there is no
  // comma to copy, so ", " is used.
  const Case cases[] = {
      {"an existing key keeps its place", R"({"name": "A", "layer": 3})", "", "layer", "4",
       R"({"name": "A", "layer": 4})"},
      {"one line, between its neighbours", R"({"name": "A", "active": false, "children": []})", "",
       "position", "[1, 2, 3]",
       R"({"name": "A", "active": false, "position": [1, 2, 3], "children": []})"},
      {"one line, after the last", R"({"name": "A", "tag": "Player"})", "", "scale", "[2, 2, 2]",
       R"({"name": "A", "tag": "Player", "scale": [2, 2, 2]})"},
      {"one member a line, a line of its own",
       "{\n    \"name\": \"A\",\n    \"components\": []\n  }", "", "rotation", "[0, 90, 0]",
       "{\n    \"name\": \"A\",\n    \"rotation\": [0, 90, 0],\n    \"components\": []\n  }"},
      {"one member a line, after the last", "{\n  \"name\": \"A\",\n  \"tag\": \"B\"\n}", "",
       "layer", "2", "{\n  \"name\": \"A\",\n  \"tag\": \"B\",\n  \"layer\": 2\n}"},
      {"a lone member on its own line sets the indent", "{\n      \"children\": []\n}", "", "name",
       "\"A\"", "{\n      \"name\": \"A\",\n      \"children\": []\n}"},
      {"a lone member on the brace's line", R"({"name": "A"})", "", "active", "false",
       R"({"name": "A", "active": false})"},
      {"an empty object", R"({"fields": {}})", "/fields", "speed", "3",
       R"({"fields": {"speed": 3}})"},
      {"an empty object with space inside", R"({"fields": {  }})", "/fields", "speed", "3",
       R"({"fields": {"speed": 3}})"},
      {"the key separator is the file's", R"({"name":"A"})", "", "tag", "\"T\"",
       R"({"name":"A", "tag":"T"})"},
      {"a key with an escaped quote", R"({"na\"me": 1})", "", "zzz", "2",
       R"({"na\"me": 1, "zzz": 2})"},
      {"a key unknown to the order goes last", R"({"components": [], "children": []})", "", "extra",
       "1", R"({"components": [], "children": [], "extra": 1})"},
      {"a new key goes before one unknown to the order", R"({"name": "A", "extra": 1})", "",
       "layer", "5", R"({"name": "A", "layer": 5, "extra": 1})"},
      {"a key that needs escaping", R"({"name": "A"})", "", "a\"b", "1",
       R"({"name": "A", "a\"b": 1})"},
  };
  for (const Case& c : cases) {
    const LevelText t = read(c.text);
    std::string error;
    // The splice is worked out on one parse and applied to a fresh one, which works because it
    // carries offsets and text and no link to the LevelText that made it.
    EXPECT_EQ(edited(c.text, t.setMember(c.pointer, c.key, c.json, kObjectKeys, &error)),
              c.expected)
        << c.what;
  }
}

TEST(LevelText, SettingAMemberOfSomethingElseIsRefused) {
  // An array has no members, so setMember gives no splice and says what it expected and where.
  const LevelText t = read(R"({"list": [1]})");
  std::string error;
  EXPECT_FALSE(t.setMember("/list", "k", "1", kObjectKeys, &error));
  EXPECT_EQ(error, "expected an object at /list");
}

TEST(LevelText, UndoingAnEditGivesBackTheSameBytes) {
  // The spacing is irregular on purpose: a space before one colon and none at the other, and a
  // line break with a tab between the members. Any tidying along the way would show in the final
  // comparison.
  const std::string text = "{ \"name\" : \"A\" ,\n\t\"layer\":0 }";
  LevelText t = read(text);
  std::string error;
  LevelError levelError;
  const auto first = t.setMember("", "layer", "12", kObjectKeys, &error);
  ASSERT_TRUE(first && t.apply(*first, &levelError));
  // Worked out after the first edit has been applied, because a splice's offset refers to the text
  // as it stands at that moment.
  const auto second = t.setMember("", "tag", "\"Player\"", kObjectKeys, &error);
  ASSERT_TRUE(second && t.apply(*second, &levelError));
  // The new tag goes before layer and copies the " : " and the separator with its line break and
  // tab from the text around it, while layer keeps its own tight colon.
  EXPECT_EQ(t.text(), "{ \"name\" : \"A\" ,\n\t\"tag\" : \"Player\" ,\n\t\"layer\":12 }");
  // Undone in reverse order. The tag was put in ahead of layer and moved it along, so the first
  // splice's offset fits again only when the tag is gone.
  ASSERT_TRUE(t.apply(second->inverse(), &levelError));
  ASSERT_TRUE(t.apply(first->inverse(), &levelError));
  EXPECT_EQ(t.text(), text);
  // The parsed values follow the text back, so lookups after an undo see the old number.
  EXPECT_EQ(t.at("/layer").integer(), 0);
}

TEST(LevelText, ASpliceThatDoesNotFitOrBreaksTheJsonLeavesTheTextAlone) {
  const std::string text = R"({"a": 1})";
  LevelText t = read(text);
  LevelError error;
  // A splice holds an offset, the text it expects there and the text to put in its place. Offset 6
  // of {"a": 1} holds "1", not "2", so the edit is refused instead of overwriting something else.
  EXPECT_FALSE(t.apply({6, "2", "3"}, &error));
  EXPECT_EQ(error.message, "the edit no longer fits the text");
  // The offset is far past the end of the eight-character text, and is refused even though the
  // expected text is empty.
  EXPECT_FALSE(t.apply({100, "", "x"}, &error));
  // This one fits, but would leave {"a": 1,}, which does not parse. The next leaves valid syntax
  // with the key "a" twice, which is refused as well.
  EXPECT_FALSE(t.apply({6, "1", "1,"}, &error));
  EXPECT_NE(error.message.find("malformed JSON"), std::string::npos) << error.message;
  EXPECT_FALSE(t.apply({6, "1", "1, \"a\": 2"}, &error));
  EXPECT_NE(error.message.find("appears twice"), std::string::npos) << error.message;
  // After four refused edits both the text and the parsed values are as they were, so a caller can
  // carry on with the same object.
  EXPECT_EQ(t.text(), text);
  EXPECT_EQ(t.at("/a").integer(), 1);
}

TEST(LevelText, StringsAreWrittenAsJson) {
  EXPECT_EQ(jsonString("plain"), "\"plain\"");
  EXPECT_EQ(jsonString("say \"hi\"\\"), R"("say \"hi\"\\")");
  EXPECT_EQ(jsonString("a\nb\tc\x01"), R"("a\nb\tc\u0001")");
  // Text beyond ASCII is kept as its UTF-8 bytes and not escaped, so names stay readable in the
  // file.
  EXPECT_EQ(jsonString("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
}
