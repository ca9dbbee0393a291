#pragma once
// How combat's log lines write numbers and points: a float in its shortest form ("100",
// "12.5") and a point as "(1.00, 0.50, -3.25)".
#include <string>

#include <glm/glm.hpp>

namespace combattext {

std::string Num(float v);
std::string Vec(const glm::vec3& v);
inline const char* Bool(bool b) {
  return b ? "True" : "False";
}

}  // namespace combattext
