#include "platform/physics/BoxCast.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dl::physics {

namespace {

// First t >= 0 where the ray meets the ball; the ray starts outside it.
bool RayBall(const glm::vec3& o, const glm::vec3& d, const glm::vec3& centre, float r, float& t) {
  const glm::vec3 m = o - centre;
  const float a = glm::dot(d, d), b = glm::dot(m, d), c = glm::dot(m, m) - r * r;
  if (c > 0.0f && b > 0.0f) return false;  // outside and going away
  const float disc = b * b - a * c;
  if (disc < 0.0f || a <= 0.0f) return false;
  t = std::max(0.0f, (-b - std::sqrt(disc)) / a);
  return true;
}

// First t >= 0 where the ray meets the rounded edge along axis k through `corner` (its other two
// coordinates), running from -core[k] to core[k] with balls at both ends.
bool RayEdge(const glm::vec3& o, const glm::vec3& d, const glm::vec3& corner, int k, const glm::vec3& core,
             float r, float& t) {
  const int i = (k + 1) % 3, j = (k + 2) % 3;
  const glm::vec2 m(o[i] - corner[i], o[j] - corner[j]), dv(d[i], d[j]);
  const float a = glm::dot(dv, dv), b = glm::dot(m, dv), c = glm::dot(m, m) - r * r;
  if (a > 1e-12f && !(c > 0.0f && b > 0.0f)) {
    const float disc = b * b - a * c;
    if (disc < 0.0f) return false;  // the balls lie inside the cylinder: missed those too
    const float tc = std::max(0.0f, (-b - std::sqrt(disc)) / a);
    // Entering the cylinder along the edge itself: that is where the edge is met.
    if (std::abs(o[k] + tc * d[k]) <= core[k]) {
      t = tc;
      return true;
    }
  }
  bool met = false;
  t = std::numeric_limits<float>::max();
  for (const float side : {-1.0f, 1.0f}) {
    glm::vec3 end = corner;
    end[k] = side * core[k];
    float te;
    if (RayBall(o, d, end, r, te) && te < t) {
      t = te;
      met = true;
    }
  }
  return met;
}

}  // namespace

bool CastRoundedBox(const glm::vec3& core, float rounding, const glm::vec3& origin, const glm::vec3& delta,
                    float touching, BoxCastHit& hit) {
  // A ray (a sharp box) that starts inside meets nothing; one from the surface meets it at once.
  if (rounding > 0.0f && glm::length(origin - glm::clamp(origin, -core, core)) - rounding <= touching)
    return false;
  // The box grown by the rounding holds the rounded one: where the ray enters it, and past which
  // of the core's faces, tells which face or edge can be met first.
  const glm::vec3 grown = core + rounding;
  float enter = -std::numeric_limits<float>::max(), leave = 1.0f;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(delta[i]) < 1e-12f) {
      if (std::abs(origin[i]) > grown[i]) return false;
      continue;
    }
    float t1 = (-grown[i] - origin[i]) / delta[i], t2 = (grown[i] - origin[i]) / delta[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      axis = i;
    }
    leave = std::min(leave, t2);
    if (enter > leave || leave < 0.0f) return false;
  }
  if (enter < 0.0f) {  // starts within the grown box
    enter = 0.0f;
    axis = -1;
  }
  const glm::vec3 q = origin + enter * delta;
  // Past how many of the core's faces the entry lies: one (or a sharp box) is a face; two, the
  // edge along the third axis; three, one of the three edges at that corner.
  int outside = 0, along = 0;
  glm::vec3 corner(0.0f);
  if (rounding > 0.0f) {
    for (int i = 0; i < 3; ++i) {
      if (std::abs(q[i]) > core[i]) {
        ++outside;
        corner[i] = std::copysign(core[i], q[i]);
      } else {
        along = i;
      }
    }
  }
  float t = enter;
  if (outside <= 1) {
    if (axis < 0) return false;  // inside after all (rounding of the start test)
  } else if (outside == 2) {
    if (!RayEdge(origin, delta, corner, along, core, rounding, t)) return false;
  } else {
    bool met = false;
    t = std::numeric_limits<float>::max();
    for (int k = 0; k < 3; ++k) {
      float te;
      if (RayEdge(origin, delta, corner, k, core, rounding, te) && te < t) {
        t = te;
        met = true;
      }
    }
    if (!met) return false;
  }
  if (t > 1.0f) return false;
  const glm::vec3 p = origin + t * delta;
  hit.fraction = t;
  hit.surface = glm::clamp(p, -core, core);
  const glm::vec3 out = p - hit.surface;
  const float len = glm::length(out);
  if (outside >= 2 && len > 1e-9f) {
    hit.normal = out / len;
  } else if (axis >= 0) {
    hit.normal = glm::vec3(0.0f);
    hit.normal[axis] = std::copysign(1.0f, q[axis]);
  } else {
    return false;
  }
  return true;
}

}  // namespace dl::physics
