/*
 * Reads JSON text into one flat array of nodes in document order, with every decoded string and
 * key in a single arena, and then answers questions about it by node index. JsonTree::parse()
 * sizes the arena and runs a JsonReader once over the text; any fault ends the reading and becomes
 * a LevelError. A container's descendants follow it directly and its `end` is the index just past
 * them, so JsonValue steps over a whole subtree in one jump. Node 0 is the document itself.
 */
#include "platform/level/json_tree.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <unordered_set>

#include "platform/core/value.h"

namespace platform::level {

namespace {

struct Place {
  std::size_t line = 1, column = 1;
};

// Line and column of the byte at `offset`, both counted from 1.
Place placeOf(std::string_view text, std::size_t offset) {
  Place p;
  // A fault at the end of the text has an offset equal to its size; a larger one is cut to that.
  offset = std::min(offset, text.size());
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

std::string at(std::string_view text, std::size_t offset) {
  const Place p = placeOf(text, offset);
  return "at line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

}  // namespace

// The reader: one pass over the text with an explicit stack of open arrays and objects.
// Nodes are appended in document order; a container's `end` is set when it closes.
class JsonReader {
 public:
  JsonReader(std::string_view text, JsonTree& tree, bool spans)
      : text_(text), tree_(tree), spans_(spans) {}

  // Empty when the text is a sound document; else where it is not and why.
  struct Fault {
    std::size_t offset = 0;
    std::string what;
    std::string pointer;  // set for faults that are best shown as a place in the tree
  };
  std::optional<Fault> read();

 private:
  using Node = JsonTree::Node;
  // One array or object still being read. The key views point into the tree's string arena and
  // hold only while it does not reallocate.
  struct Open {
    std::uint32_t node;
    // An object's keys, to refuse a second one: a short list scanned directly, and past
    // kScanLimit keys also a hash set, so a hostile object of a million keys costs linear
    // time.
    std::vector<std::string_view> keys;
    std::unique_ptr<std::unordered_set<std::string_view>> manyKeys;
  };
  static constexpr std::size_t kScanLimit = 16;

  struct Stop {};  // thrown with fault_ set; caught in read()

  // Ends the whole read from any depth of helper calls by throwing, so the helpers need no error
  // returns.
  [[noreturn]] void fail(std::size_t offset, std::string what) {
    fault_ = Fault{offset, std::move(what), {}};
    throw Stop{};
  }
  // Reports the byte at at_, so a caller that scanned ahead must move at_ to the bad byte first.
  // Bytes outside printable ASCII appear as hex, since one byte of a longer UTF-8 sequence would
  // make the message itself ill-formed.
  [[noreturn]] void unexpected(const char* expected) {
    if (at_ >= text_.size())
      fail(at_, std::string("unexpected end of the file; expected ") + expected);
    const auto c = static_cast<unsigned char>(text_[at_]);
    std::string shown;
    if (c >= 0x20 && c < 0x7f) {
      shown = std::string("'") + static_cast<char>(c) + "'";
    } else {
      static const char* hex = "0123456789abcdef";
      shown = std::string("byte 0x") + hex[c >> 4] + hex[c & 15];
    }
    fail(at_, "unexpected " + shown + "; expected " + expected);
  }

  void skipSpace() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
      ++at_;
    }
  }
  bool peek(char c) const { return at_ < text_.size() && text_[at_] == c; }

  // Appends a node for the value that starts at valueBegin_ and links it to the innermost open
  // container. The returned reference holds only until the next add(), which may reallocate the
  // nodes.
  Node& add(JsonType type) {
    if (spans_) {
      // Spans run parallel to the nodes, one pushed for each, so a node's index also finds its
      // span. A value without a key takes its own start as the key's start.
      tree_.spans_.push_back({static_cast<std::uint32_t>(valueBegin_), 0,
                              static_cast<std::uint32_t>(hasKey_ ? keyBegin_ : valueBegin_)});
    }
    Node& n = tree_.nodes_.emplace_back();
    const auto self = static_cast<std::uint32_t>(tree_.nodes_.size() - 1);
    n.type = type;
    // A node starts out as a subtree of one. That is final for a scalar; finish() moves it for a
    // container.
    n.end = self + 1;
    if (depth_ > 0) {
      const std::uint32_t parent = open_[depth_ - 1].node;
      n.parent = parent;
      // Counts direct children only, not deeper descendants.
      ++tree_.nodes_[parent].count;
      if (hasKey_) {
        // Stored as an offset, not a pointer: the tree is moved out of parse(), and a short string
        // may keep its characters inside the string object, where a move changes their address.
        n.keyOffset = static_cast<std::uint32_t>(key_.data() - tree_.strings_.data());
        n.keyLength = static_cast<std::uint32_t>(key_.size());
        // The key is used up here, so in {"a": [1]} the array takes "a" and the 1 inside it gets
        // none.
        hasKey_ = false;
      }
    }
    return n;
  }

  void start(JsonType type) {
    // Checked before anything is added. The nesting lives in open_ and not in recursion, so this
    // limit, not the call stack, bounds the depth.
    if (depth_ >= static_cast<std::size_t>(kMaxJsonDepth))
      fail(at_, "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    add(type);
    // Grows only when the nesting is deeper than ever before in this read. Otherwise a closed
    // entry is reused with its key list's memory, which is why the keys and the set are cleared
    // below.
    if (depth_ == open_.size()) open_.emplace_back();
    Open& o = open_[depth_++];
    o.node = static_cast<std::uint32_t>(tree_.nodes_.size() - 1);
    o.keys.clear();
    o.manyKeys.reset();
    ++at_;
  }

  // Expects at_ on the closing bracket. In [1,[2]] the nodes are outer 0, 1 at index 1, inner 2
  // and 2 at index 3, so both the inner and the outer array close with an end of 4.
  void finish() {
    const std::uint32_t node = open_[--depth_].node;
    tree_.nodes_[node].end = static_cast<std::uint32_t>(tree_.nodes_.size());
    ++at_;
    if (spans_) tree_.spans_[node].end = static_cast<std::uint32_t>(at_);
  }

  // A value that is not a container ends where the reader stands.
  void endScalar() {
    if (spans_) tree_.spans_.back().end = static_cast<std::uint32_t>(at_);
  }

  void literal(std::string_view word, JsonType type, bool value) {
    // A text that ends inside the word gives a shorter piece, which compares unequal, so "tru" is
    // refused. "truex" passes here and fails on the x, where a separator or the end is expected.
    if (text_.substr(at_, word.size()) != word) unexpected("a value");
    add(type).boolean = value;
    at_ += word.size();
  }

  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Takes the position of the first digit and leaves at_ alone; the caller skips the digits.
  // "00e9" gives 0xe9.
  std::uint32_t hex4(std::size_t at) {
    if (at + 4 > text_.size()) fail(at_, "unexpected end of the file in a \\u escape");
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const int d = hexDigit(text_[at + i]);
      if (d < 0) fail(at + i, "a \\u escape takes four hexadecimal digits");
      v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return v;
  }

  void appendUtf8(std::uint32_t cp) {
    std::string& out = tree_.strings_;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xc0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xe0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    }
  }

  // The length of the well-formed UTF-8 sequence at `at` (its first byte is 0x80 or more).
  std::size_t utf8Length(std::size_t at) {
    const auto byte = [&](std::size_t i) {
      // Past the end this gives 0, which no continuation range accepts, so a sequence cut off by
      // the end of the text is refused without reading beyond it.
      return i < text_.size() ? static_cast<unsigned char>(text_[i]) : 0;
    };
    const unsigned char b0 = byte(at);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xbf;  // the second byte's range
    // 0xc0 and 0xc1 could only start overlong forms, and 0x80 to 0xbf are continuation bytes, so
    // neither group counts as a first byte.
    if (b0 >= 0xc2 && b0 <= 0xdf) {
      n = 2;
    } else if (b0 >= 0xe0 && b0 <= 0xef) {
      n = 3;
      if (b0 == 0xe0) lo = 0xa0;  // no overlong forms
      if (b0 == 0xed) hi = 0x9f;  // no surrogates
    } else if (b0 >= 0xf0 && b0 <= 0xf4) {
      n = 4;
      if (b0 == 0xf0) lo = 0x90;
      if (b0 == 0xf4) hi = 0x8f;  // nothing past U+10FFFF
    } else {
      fail(at, "ill-formed UTF-8 in a string");
    }
    for (std::size_t i = 1; i < n; ++i) {
      const unsigned char b = byte(at + i);
      if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xbf))
        fail(at, "ill-formed UTF-8 in a string");
    }
    return n;
  }

  // Reads the string at `at_` (its opening quote) into the arena.
  std::string_view string() {
    std::string& out = tree_.strings_;
    // The arena was reserved to the text's size, which no string can pass once its quotes
    // and escapes are gone: earlier views stay valid.
    const std::size_t first = out.size();
    // at_ stays on the opening quote until the string is complete, so a string that never ends is
    // reported where it starts.
    std::size_t i = at_ + 1;
    for (;;) {
      // Plain ASCII is gathered into a run and copied in one append; only quotes, backslashes,
      // control characters and bytes of 0x80 or more stop the run.
      std::size_t run = i;
      while (run < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[run]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++run;
      }
      out.append(text_.data() + i, run - i);
      i = run;
      if (i >= text_.size()) fail(at_, "a string that never ends");
      const auto c = static_cast<unsigned char>(text_[i]);
      if (c == '"') break;
      if (c < 0x20) fail(i, "a control character in a string; write it as an escape such as \\n");
      if (c >= 0x80) {
        const std::size_t n = utf8Length(i);
        out.append(text_.data() + i, n);
        i += n;
        continue;
      }
      // An escape.
      if (i + 1 >= text_.size()) fail(i, "unexpected end of the file in an escape");
      const char e = text_[i + 1];
      i += 2;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          std::uint32_t cp = hex4(i);
          i += 4;
          // i now stands past the backslash, the u and four digits, so i - 6 is the backslash of
          // this escape.
          if (cp >= 0xdc00 && cp <= 0xdfff) fail(i - 6, "a \\u escape of a lone low surrogate");
          if (cp >= 0xd800 && cp <= 0xdbff) {
            if (i + 1 >= text_.size() || text_[i] != '\\' || text_[i + 1] != 'u')
              fail(i - 6, "a high surrogate \\u escape not followed by a low one");
            const std::uint32_t low = hex4(i + 2);
            if (low < 0xdc00 || low > 0xdfff)
              fail(i, "a high surrogate \\u escape not followed by a low one");
            cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
            i += 6;
          }
          appendUtf8(cp);
          break;
        }
        default:
          fail(i - 2, std::string("an unknown escape '\\") + e + "' in a string");
      }
    }
    at_ = i + 1;
    return std::string_view(out.data() + first, out.size() - first);
  }

  void stringValue() {
    const std::string_view s = string();
    Node& n = add(JsonType::String);
    n.text.offset = static_cast<std::uint32_t>(s.data() - tree_.strings_.data());
    n.text.length = static_cast<std::uint32_t>(s.size());
  }

  // Checks the JSON grammar by hand before converting, since from_chars alone would also take
  // forms JSON forbids, such as "01" or "inf". After a leading 0 no more digits are read, so "01"
  // leaves a 1 that is refused as an unexpected character.
  void number() {
    const std::size_t begin = at_;
    std::size_t i = at_;
    // Moves i past a run of digits and returns how many there were; zero means a required digit is
    // missing.
    const auto digits = [&] {
      const std::size_t from = i;
      while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9') ++i;
      return i - from;
    };
    if (peek('-')) ++i;
    if (i < text_.size() && text_[i] == '0') {
      ++i;
    } else if (digits() == 0) {
      // Moves at_ to where the digit should be, so the message names that byte and not the
      // number's start.
      at_ = i;
      unexpected("a digit");
    }
    // The spelling decides the type: 1 becomes an Integer, while 1.0 and 1e0 become Floats.
    bool integral = true;
    if (i < text_.size() && text_[i] == '.') {
      ++i;
      integral = false;
      if (digits() == 0) {
        at_ = i;
        unexpected("a digit after the decimal point");
      }
    }
    if (i < text_.size() && (text_[i] == 'e' || text_[i] == 'E')) {
      ++i;
      integral = false;
      if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) ++i;
      if (digits() == 0) {
        at_ = i;
        unexpected("a digit in the exponent");
      }
    }
    const char* first = text_.data() + begin;
    const char* last = text_.data() + i;
    at_ = i;
    if (integral) {
      std::int64_t v = 0;
      if (std::from_chars(first, last, v).ec == std::errc{}) {
        add(JsonType::Integer).integer = v;
      } else {
        // Past the 64-bit range: its end, which every integer field refuses as too large.
        add(JsonType::Integer).integer = *first == '-' ? std::numeric_limits<std::int64_t>::min()
                                                       : std::numeric_limits<std::int64_t>::max();
      }
      return;
    }
    double d = 0;
    if (std::from_chars(first, last, d).ec != std::errc{}) {
      // Out of range either way: too small reads as (nearly) zero, too large is refused.
      const std::string token(first, last);
      d = std::strtod(token.c_str(), nullptr);
      if (!std::isfinite(d)) fail(begin, "number overflow parsing '" + token + "'");
    }
    add(JsonType::Float).number = d;
  }

  // Expects at_ on the key's opening quote with an object innermost. Leaves at_ past the colon and
  // the key waiting for the add() of its value.
  void key() {
    Open& o = open_[depth_ - 1];
    const std::size_t where = at_;
    keyBegin_ = at_;
    const std::string_view k = string();
    bool seen = false;
    // Once the set exists it alone is consulted and extended; the list stops growing. The 17th
    // distinct key is the one that creates it, from all 17 keys so far.
    if (o.manyKeys) {
      seen = !o.manyKeys->insert(k).second;
    } else {
      for (std::string_view earlier : o.keys) seen |= earlier == k;
      if (!seen) {
        o.keys.push_back(k);
        if (o.keys.size() > kScanLimit)
          o.manyKeys =
              std::make_unique<std::unordered_set<std::string_view>>(o.keys.begin(), o.keys.end());
      }
    }
    if (seen) {
      fault_ = Fault{where, "this key appears twice in one object; each key may be written once",
                     JsonValue(&tree_, o.node).pointer() + "/" + pointerKey(k)};
      throw Stop{};
    }
    key_ = k;
    hasKey_ = true;
    skipSpace();
    if (!peek(':')) unexpected("':' after the key");
    ++at_;
  }

  std::string_view text_;
  JsonTree& tree_;
  std::size_t at_ = 0;
  std::vector<Open> open_;  // kept as a pool: depth_ of them are open
  std::size_t depth_ = 0;
  std::string_view key_;
  bool hasKey_ = false;
  bool spans_ = false;
  std::size_t valueBegin_ = 0, keyBegin_ = 0;
  std::optional<Fault> fault_;

  friend class JsonTree;
};

std::optional<JsonReader::Fault> JsonReader::read() {
  try {
    // at_ moves but the text is not cut, so offsets and spans still count from the first byte of
    // the file.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;  // a byte order mark some editors write
    // Each pass reads one value. Opening a container that is not empty continues with its first
    // child, while a scalar or an empty container goes on to the closing loop below.
    for (;;) {
      // A value.
      skipSpace();
      if (at_ >= text_.size()) unexpected("a value");
      valueBegin_ = at_;
      switch (text_[at_]) {
        case '{':
          start(JsonType::Object);
          skipSpace();
          if (peek('}')) {
            finish();
            break;
          }
          if (!peek('"')) unexpected("a string key or '}'");
          key();
          continue;
        case '[':
          start(JsonType::Array);
          skipSpace();
          if (peek(']')) {
            finish();
            break;
          }
          continue;
        case '"':
          stringValue();
          endScalar();
          break;
        case 't':
          literal("true", JsonType::Bool, true);
          endScalar();
          break;
        case 'f':
          literal("false", JsonType::Bool, false);
          endScalar();
          break;
        case 'n':
          literal("null", JsonType::Null, false);
          endScalar();
          break;
        default:
          if (text_[at_] == '-' || (text_[at_] >= '0' && text_[at_] <= '9')) {
            number();
            endScalar();
            break;
          }
          unexpected("a value");
      }
      // After a value: close what ends here, until a ',' asks for the next value.
      for (;;) {
        skipSpace();
        // With nothing open the document is complete, and only white space may follow it.
        if (depth_ == 0) {
          if (at_ < text_.size()) unexpected("the end of the file after the document");
          return std::nullopt;
        }
        const bool inObject = tree_.nodes_[open_[depth_ - 1].node].type == JsonType::Object;
        // After a comma a value must come: in [1,] the next pass finds the bracket and refuses it,
        // and in an object the check for a quote does the same.
        if (peek(',')) {
          ++at_;
          if (inObject) {
            skipSpace();
            if (!peek('"')) unexpected("a string key");
            key();
          }
          break;
        }
        if (peek(inObject ? '}' : ']')) {
          // The container just closed is itself a finished value, so the loop goes round again to
          // look for its parent's comma or bracket. That is how "]]}" closes three levels.
          finish();
          continue;
        }
        unexpected(inObject ? "',' or '}'" : "',' or ']'");
      }
    }
  } catch (const Stop&) {
    return fault_;
  }
}

std::optional<JsonTree> JsonTree::parse(std::string_view text, const std::string& file,
                                        LevelError* error, bool spans) {
  // Nodes and spans hold 32-bit offsets, which a longer text would overflow.
  if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
    if (error) *error = LevelError{file, "", "the file is too large to read"};
    return std::nullopt;
  }
  JsonTree tree;
  // Has to come before the read: the reader keeps views into this arena, and a reallocation would
  // leave them dangling. The node reserve below is only an estimate and may be outgrown.
  tree.strings_.reserve(text.size());
  tree.nodes_.reserve(text.size() / 16 + 1);
  if (spans) tree.spans_.reserve(text.size() / 16 + 1);
  JsonReader reader(text, tree, spans);
  if (auto fault = reader.read()) {
    if (error) {
      // A fault with a pointer is reported as a place in the tree; the others get a line and
      // column, worked out only now that one is needed.
      if (!fault->pointer.empty())
        *error = LevelError{file, std::move(fault->pointer), fault->what};
      else
        *error =
            LevelError{file, "", "malformed JSON " + at(text, fault->offset) + ": " + fault->what};
    }
    return std::nullopt;
  }
  return tree;
}

// ---- JsonValue ----------------------------------------------------------------------------

JsonType JsonValue::type() const { return tree_->nodes_[index_].type; }
bool JsonValue::boolean() const { return tree_->nodes_[index_].boolean; }

std::int64_t JsonValue::integer() const {
  const JsonTree::Node& n = tree_->nodes_[index_];
  // A number written with a fraction or an exponent saturates rather than overflowing.
  return n.type == JsonType::Integer ? n.integer : saturatedInt64(n.number);
}

// Integers beyond 2^53 may be rounded here; integer() gives them exactly.
double JsonValue::number() const {
  const JsonTree::Node& n = tree_->nodes_[index_];
  return n.type == JsonType::Integer ? static_cast<double>(n.integer) : n.number;
}

// The view points into the tree's arena and must not outlive the tree. The node's type is not
// checked here.
std::string_view JsonValue::string() const {
  const JsonTree::Node& n = tree_->nodes_[index_];
  return std::string_view(tree_->strings_.data() + n.text.offset, n.text.length);
}

std::size_t JsonValue::size() const {
  const JsonTree::Node& n = tree_->nodes_[index_];
  return n.type == JsonType::Array || n.type == JsonType::Object ? n.count : 0;
}

std::string_view JsonValue::key() const {
  const JsonTree::Node& n = tree_->nodes_[index_];
  return std::string_view(tree_->strings_.data() + n.keyOffset, n.keyLength);
}

// Scans the members in order, so the cost grows with the object's size. The reader refuses
// repeated keys, so the first match is the only one. A miss, or a node that is no object, gives a
// value for which exists() is false.
JsonValue JsonValue::find(std::string_view k) const {
  if (!isObject()) return {};
  for (JsonValue member : *this)
    if (member.key() == k) return member;
  return {};
}

// Jumps past the whole subtree, so iteration visits direct children and never their descendants.
JsonValue::Iterator& JsonValue::Iterator::operator++() {
  index_ = tree_->nodes_[index_].end;
  return *this;
}

JsonValue::Iterator JsonValue::begin() const {
  // The first child sits right behind its container. With no children, begin equals end and a loop
  // does nothing.
  return Iterator(tree_, size() == 0 ? tree_->nodes_[index_].end : index_ + 1);
}

JsonValue::Iterator JsonValue::end() const { return Iterator(tree_, tree_->nodes_[index_].end); }

// Climbs from the node to the root, collecting steps, and joins them in reverse. In {"a": [5, 6]}
// the 6 is second in its array, giving "1", and the array's key gives "a", so the result is
// "/a/1". The root gives an empty string.
std::string JsonValue::pointer() const {
  std::vector<std::string> steps;
  for (std::uint32_t i = index_; i != 0;) {
    const JsonTree::Node& n = tree_->nodes_[i];
    const JsonValue parent(tree_, n.parent);
    if (parent.type() == JsonType::Object) {
      steps.push_back(pointerKey(JsonValue(tree_, i).key()));
    } else {
      // Nodes do not store their position, so it is counted over the earlier siblings; asking this
      // for every element of a long array takes quadratic time.
      std::size_t place = 0;
      for (JsonValue sibling : parent) {
        if (sibling.index_ == i) break;
        ++place;
      }
      steps.push_back(std::to_string(place));
    }
    i = n.parent;
  }
  std::string out;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) out += "/" + *it;
  return out;
}

// Follows a pointer relative to this value; an empty one returns the value itself. Any step that
// does not resolve ends in a value that does not exist.
JsonValue JsonValue::at(std::string_view pointer) const {
  JsonValue node = *this;
  while (node.exists() && !pointer.empty()) {
    if (pointer.front() != '/') return {};
    pointer.remove_prefix(1);
    const std::size_t slash = pointer.find('/');
    const std::string_view step = pointer.substr(0, slash);
    // The rest keeps its leading slash, which the check at the top of the next round expects.
    pointer = slash == std::string_view::npos ? std::string_view() : pointer.substr(slash);
    std::string key;
    for (std::size_t i = 0; i < step.size(); ++i) {
      // Both escapes are decoded in one pass, so "~01" becomes "~1" and is not decoded again into
      // a slash. A "~" before anything else is kept as it is.
      if (step[i] == '~' && i + 1 < step.size() && (step[i + 1] == '0' || step[i + 1] == '1')) {
        key += step[++i] == '0' ? '~' : '/';
      } else {
        key += step[i];
      }
    }
    if (node.isObject()) {
      node = node.find(key);
    } else if (node.isArray()) {
      std::size_t place = 0;
      const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), place);
      // The whole step must be a number below the array's size: "1x", "-1" and an empty step are
      // refused.
      if (ec != std::errc{} || end != key.data() + key.size() || key.empty() ||
          place >= node.size())
        return {};
      JsonValue::Iterator it = node.begin();
      for (std::size_t i = 0; i < place; ++i) ++it;
      node = *it;
    } else {
      return {};
    }
  }
  return node;
}

// Spans exist only when parse() was asked for them; without them the three positions read 0.
// Otherwise they are byte offsets into the parsed text, with textEnd() one past the value's last
// byte.
std::size_t JsonValue::textBegin() const {
  return tree_->spans_.empty() ? 0 : tree_->spans_[index_].begin;
}
std::size_t JsonValue::textEnd() const {
  return tree_->spans_.empty() ? 0 : tree_->spans_[index_].end;
}
std::size_t JsonValue::keyBegin() const {
  return tree_->spans_.empty() ? 0 : tree_->spans_[index_].key;
}

const char* JsonValue::kind() const {
  if (!exists()) return "nothing";
  switch (type()) {
    case JsonType::Null:
      return "null";
    case JsonType::Bool:
      return "a bool";
    case JsonType::Integer:
      return "an integer";
    case JsonType::Float:
      return "a number";
    case JsonType::String:
      return "a string";
    case JsonType::Array:
      return "an array";
    case JsonType::Object:
      return "an object";
  }
  return "something else";
}

// Turns "a/b~c" into "a~1b~0c", so a slash within a key is not taken for a step; at() undoes it.
std::string pointerKey(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

}  // namespace platform::level
