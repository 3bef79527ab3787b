#pragma once
// How input scripts and the timeline write and read the value of a described field or state
// entry, so that what `trace` prints can be pasted into `expect field` and `set`:
//
//   bool                 true | false
//   int                  -12
//   float                0.061562 (the shortest text that reads back as the same float)
//   string               "Open gate" (quoted, \" and \\ escaped)
//   vector3              1.5 0 -2 (three words)
//   color                1 0.5 0 1 (four words: r g b a)
//   enumeration          Walk (its name)
//   object reference     /Path/To/Object, or none
//   component reference  the path of its object, or none
//   array, record        [a, b], {name: value, ...} (printed only; compared as printed)

#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/core/value.h"

namespace platform {
class Engine;
}

namespace platform::script {

std::string floatText(float v);
std::string vectorText(const Vec3& v);
std::string valueText(const TypeInfo& type, const Value& v);

// How many script words a value of the type takes: 3 for a vector, 4 for a colour, else 1.
std::size_t valueWords(const TypeInfo& type);

// A float written in a script: a finite number within the float range.
bool readFloat(const std::string& word, float& out);
// An integer that fits 32 bits.
bool readInt(const std::string& word, int& out);

// Reads `valueWords(type)` words as a value of the type; references name objects of
// `engine` by path. Arrays, records and events cannot be read. False with the reason.
bool readValue(const TypeInfo& type, const std::vector<std::string>& words, const Engine& engine,
               Value& out, std::string* error);

// The described type an operation's argument of this kind is read as.
const TypeInfo& argumentType(ArgKind kind);
// Reads an operation's arguments from script words, one value per parameter in order (three
// words for a vector; a bool also as 1 or 0). False with the reason.
bool readArguments(const OpInfo& op, const std::vector<std::string>& words, const Engine& engine,
                   ValueList& out, std::string* error);

// The closeness numbers get when a script gives no tolerance: 1e-5, relative above 1, which
// absorbs float rounding and nothing a designer would mean.
double defaultTolerance(double expected);

// Whether `actual` is `expected`: numbers within the tolerance (vectors by distance, colours
// per channel; a negative tolerance means the default), everything else exactly.
bool valuesMatch(const TypeInfo& type, const Value& actual, const Value& expected,
                 double tolerance);

}  // namespace platform::script
