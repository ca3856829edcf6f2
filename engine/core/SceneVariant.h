// A scene declared as another scene plus changes, so that a second game on the same layout is
// a page of differences instead of a copy:
//
//   {"variantOf": "SoaryBird",
//    "overrides": {
//      "camera": {"behaviours": {"Camera": {"backgroundColor": "#120A2A"}}},
//      "title":  {"name": "Title", "active": false, "transform": {"position": [0, 4.6]}},
//      "ceiling": {"addBehaviours": [{"type": "SpriteRenderer", "fields": {...}}]},
//      "dialog": {"behaviours": {"DialogSoaryRetry": {"type": "DialogSpaceRetry"}}}},
//    "remove": ["hint"],
//    "add": [{"parent": "world", "entity": {...}}]}
//
// - Each key of "overrides" is the id of an entity of the base scene. An override may set
//   "name", "tag", "active", "transform" (only the parts written), "behaviours" and
//   "addBehaviours" (appended to the entity's list).
// - Each key of "behaviours" is a behaviour type of that entity, or a behaviour's id when it
//   has two of one type; its value lists the fields that change ("type" swaps the behaviour's
//   type and keeps its fields).
// - "remove" drops entities (with their children) by id; "add" appends entities under the
//   entity with id "parent", or as roots without one.
// - The base may itself be a variant (at most 8 deep). Errors name the file, the JSON path and
//   what was expected.
#pragma once

#include <string>

#include "engine/core/EventLog.h"

namespace engine {

// True when JSON is declared as a variant.
bool IsSceneVariant(const Json& json);

// The variant JSON of FILE written out in full (its base read from the assets' scenes/ folder)
// into OUT; false with ERROR set on a bad variant.
bool ExpandSceneVariant(const Json& json, const std::string& file, Json& out, std::string& error,
                        int depth = 0);

}  // namespace engine
