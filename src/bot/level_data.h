#pragma once
// Reading a component as level data: its registered class and its fields by the names the
// level files use. The bot knows the game's classes by name, as a player knows what a crate
// or a door is, and reads what the level says about them; it never calls into them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"

namespace platform {
class Component;
class GameObject;
}  // namespace platform

namespace bot {

std::optional<platform::Value> fieldOf(const platform::Component& c, std::string_view name);
// A value the component keeps as its state (what scripts read with `expect`).
std::optional<platform::Value> stateOf(const platform::Component& c, std::string_view name);
// The object a reference field names (an object or a component reference), or null.
platform::GameObject* objectFieldOf(const platform::Component& c, std::string_view name);
int intFieldOf(const platform::Component& c, std::string_view name, int fallback);
bool boolFieldOf(const platform::Component& c, std::string_view name, bool fallback);
bool boolStateOf(const platform::Component& c, std::string_view name, bool fallback);
std::string stringFieldOf(const platform::Component& c, std::string_view name);

// Every object a component's reference fields name (its switches, its targets).
std::vector<platform::GameObject*> referencedObjects(const platform::Component& c);

}  // namespace bot
