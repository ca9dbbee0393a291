/*
 * Turns floats and points into log text through fixed stack buffers, which the returned strings
 * copy.
 */
#include "combat/CombatText.h"

#include <charconv>
#include <cstdio>

namespace combattext {

std::string Num(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so r.ptr marks the end.
  return std::string(buf, r.ptr);
}

std::string Vec(const glm::vec3& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

}  // namespace combattext
