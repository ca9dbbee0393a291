#pragma once
// Small world props a level places from its "props" list:
//   "food"          a tin of food on the ground: walking into it eats it, and 3 s later it is gone.
//   "ring_lift"     a glowing ring that rises 9.5 m above where it stands and sinks back, forever.
//   "climb_trigger" a marked spot at the foot of a ledge: stepping on it arms the ledge's own
//                   climb trigger ("ClimbZone", off until then).
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

struct PropSpawn {
  std::string kind;
  glm::vec3 position{0.0f};
  float yawDegrees = 0.0f;
};

bool IsKnownPropKind(std::string_view kind);
// Builds one prop, active. Null (and a log line) for an unknown kind.
dl::GameObject* BuildProp(dl::Engine& engine, const PropSpawn& spawn,
                          const dl::Handle<dl::GameObject>& player);
