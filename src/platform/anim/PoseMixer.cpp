/*
 * Turns weighted clip samples into local transforms, and finds and delivers the clip events a
 * playhead crosses. Bind resolves a clip's paths to shared per-object targets that remember a rest
 * pose; each frame Begin clears the sums, Accumulate adds one clip at a time, and Apply fills
 * missing weight from the rest pose and writes the objects. Because clips add into the same
 * targets, nothing reaches an object before Apply. Events take a separate path: CollectClipEvents
 * gathers names from unwrapped times, and ClipEventHandlers calls whatever is registered under
 * them.
 */
#include "platform/anim/PoseMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace dl {

// An empty path means the root itself. A single name tries the direct children first and falls
// back to FindChild, while a path with slashes must match child by child from the root. Null means
// the root is gone or some part has no match.
GameObject* PoseMixer::Resolve(std::string_view path) const {
  GameObject* root = root_.Get();
  if (!root) return nullptr;
  if (path.empty()) return root;
  if (path.find('/') == std::string_view::npos) {
    for (GameObject* c : root->children())
      if (c->name() == path) return c;
    return root->FindChild(path);
  }
  GameObject* at = root;
  while (at && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    // For "Arm/Hand" the first pass takes "Arm" and leaves "Hand"; the second finds no slash and
    // leaves an empty path, which ends the loop. Without the npos test, npos + 1 would wrap to 0
    // and the same part would be taken again.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    GameObject* next = nullptr;
    for (GameObject* c : at->children())
      if (c->name() == part) {
        next = c;
        break;
      }
    at = next;
  }
  return at;
}

// Clips that drive the same object share one target, which is what lets their weights blend. The
// rest pose is read only when the target is made, so later binds do not pick up an animated pose
// as rest for it.
int PoseMixer::TargetFor(GameObject* object) {
  for (size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].object == object) return static_cast<int>(i);
  Target t;
  t.object = object;
  const Transform& tr = object->transform();
  t.restPosition = tr.localPosition;
  t.restRotation = tr.localRotation;
  // Kept in degrees because Euler curves are in degrees; Accumulate converts to radians after
  // filling in the undriven axes.
  t.restEuler = glm::degrees(glm::eulerAngles(tr.localRotation));
  t.restScale = tr.localScale;
  targets_.push_back(t);
  return static_cast<int>(targets_.size() - 1);
}

int PoseMixer::Bind(const ClipPtr& clip) {
  DL_ASSERT(clip, "bound an empty clip");
  DL_ASSERT(root_, "bound a clip before the mixer had a root");
  // Bound clips are never removed, so an index handed out stays valid for the mixer's life.
  for (size_t i = 0; i < bound_.size(); ++i)
    if (bound_[i].clip == clip) return static_cast<int>(i);
  Bound b;
  b.clip = clip;
  for (const CurveBinding& cb : clip->bindings()) {
    GameObject* o = Resolve(cb.path);
    if (!o) {
      Log::Write("Animation: clip \"" + clip->name + "\" has no object at \"" + cb.path + "\" under " +
                 root_->name());
      continue;
    }
    // The channel points at the curve inside the clip, so a clip's bindings must not change once
    // it is bound.
    b.channels.push_back({TargetFor(o), cb.property, &cb.curve});
  }
  // Accumulate handles each target as one unbroken run of channels: targets 2, 0, 2 become 0, 2,
  // 2. The stable sort keeps the clip's order within a run, so if two channels drive the same
  // property the later one wins.
  std::stable_sort(b.channels.begin(), b.channels.end(),
                   [](const Channel& x, const Channel& y) { return x.target < y.target; });
  bound_.push_back(std::move(b));
  return static_cast<int>(bound_.size() - 1);
}

// Only targets touched last frame need clearing; the sums of the others are still zero.
void PoseMixer::Begin() {
  for (int i : touched_) {
    Target& t = targets_[static_cast<size_t>(i)];
    t.position = glm::vec3(0.0f);
    t.rotation = glm::vec4(0.0f);
    t.scale = glm::vec3(0.0f);
    t.positionWeight = t.rotationWeight = t.scaleWeight = 0.0f;
    t.touched = false;
  }
  touched_.clear();
}

void PoseMixer::Accumulate(int bound, float localTime, float weight) {
  // Written as a negation so that a NaN weight is turned away along with zero and negative ones.
  if (!(weight > 0.0f)) return;
  const Bound& b = bound_[static_cast<size_t>(bound)];
  size_t i = 0;
  // Each pass handles one target; the inner loop moves `i` on to the next target's first channel.
  while (i < b.channels.size()) {
    const int ti = b.channels[i].target;
    Target& t = targets_[static_cast<size_t>(ti)];
    // Absolute clips start from the rest values, relative ones from no change.
    const bool rel = b.clip->relative;
    glm::vec3 pos = rel ? glm::vec3(0.0f) : t.restPosition;
    glm::vec3 euler = rel ? glm::vec3(0.0f) : t.restEuler;
    glm::vec3 scale = rel ? glm::vec3(1.0f) : t.restScale;
    glm::quat quat = rel ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : t.restRotation;
    bool hasPos = false, hasEuler = false, hasQuat = false, hasScale = false;
    for (; i < b.channels.size() && b.channels[i].target == ti; ++i) {
      const Channel& c = b.channels[i];
      const float v = c.curve->Evaluate(localTime);
      switch (c.property) {
        case AnimProperty::PositionX:
          pos.x = v;
          hasPos = true;
          break;
        case AnimProperty::PositionY:
          pos.y = v;
          hasPos = true;
          break;
        case AnimProperty::PositionZ:
          pos.z = v;
          hasPos = true;
          break;
        case AnimProperty::EulerX:
          euler.x = v;
          hasEuler = true;
          break;
        case AnimProperty::EulerY:
          euler.y = v;
          hasEuler = true;
          break;
        case AnimProperty::EulerZ:
          euler.z = v;
          hasEuler = true;
          break;
        case AnimProperty::RotationX:
          quat.x = v;
          hasQuat = true;
          break;
        case AnimProperty::RotationY:
          quat.y = v;
          hasQuat = true;
          break;
        case AnimProperty::RotationZ:
          quat.z = v;
          hasQuat = true;
          break;
        case AnimProperty::RotationW:
          quat.w = v;
          hasQuat = true;
          break;
        case AnimProperty::ScaleX:
          scale.x = v;
          hasScale = true;
          break;
        case AnimProperty::ScaleY:
          scale.y = v;
          hasScale = true;
          break;
        case AnimProperty::ScaleZ:
          scale.z = v;
          hasScale = true;
          break;
      }
    }
    // With a rest height of 1, a relative curve value of 0.2 gives 1.2; with a rest scale of 2, a
    // value of 1.5 gives 3. Quaternions are left out here and combined with the rest rotation
    // further down, once normalised.
    if (rel) {
      pos += t.restPosition;
      euler += t.restEuler;
      scale *= t.restScale;
    }
    // Several clips can reach the same target in a frame, but it must be listed once or Apply
    // would process it twice.
    if (!t.touched) {
      t.touched = true;
      touched_.push_back(ti);
    }
    if (hasPos) {
      t.position += weight * pos;
      t.positionWeight += weight;
    }
    if (hasEuler || hasQuat) {
      // Quaternion curves win if a clip drives both forms. Components are sampled separately and
      // need not form a unit quaternion, hence the normalising, with no turn at all for a length
      // near zero.
      glm::quat q = hasQuat ? quat : glm::quat(glm::radians(euler));
      const float len = glm::length(q);
      q = len > 1e-6f ? q / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
      // Relative Euler angles already had the rest angles added above, so only the quaternion form
      // is combined here.
      if (rel && hasQuat) q = t.restRotation * q;
      // Sum on the rest pose's side of the sphere so q and -q blend as the same turn.
      if (glm::dot(q, t.restRotation) < 0.0f) q = -q;
      t.rotation += weight * glm::vec4(q.x, q.y, q.z, q.w);
      t.rotationWeight += weight;
    }
    if (hasScale) {
      t.scale += weight * scale;
      t.scaleWeight += weight;
    }
  }
}

void PoseMixer::Apply() {
  for (int i : touched_) {
    Target& t = targets_[static_cast<size_t>(i)];
    GameObject* o = t.object.Get();
    if (!o) continue;
    Transform& tr = o->transform();
    if (t.positionWeight > 0.0f) {
      // Weights below 1 are topped up with rest: a value of 4 at weight 0.25 over a rest of 2
      // gives 1 + 0.75 * 2 = 2.5. Weights above 1 get no rest and are divided back down to an
      // average.
      const float rest = std::max(0.0f, 1.0f - t.positionWeight);
      tr.localPosition = (t.position + rest * t.restPosition) / (t.positionWeight + rest);
    }
    if (t.rotationWeight > 0.0f) {
      const float rest = std::max(0.0f, 1.0f - t.rotationWeight);
      const glm::vec4 r = t.rotation + rest * glm::vec4(t.restRotation.x, t.restRotation.y, t.restRotation.z,
                                                        t.restRotation.w);
      const float len = glm::length(r);
      // Normalising replaces the division by total weight, as scaling a quaternion does not change
      // its direction. If the sum nearly cancels out, the object keeps its present rotation. The
      // glm constructor takes w first.
      if (len > 1e-6f) tr.localRotation = glm::quat(r.w / len, r.x / len, r.y / len, r.z / len);
    }
    if (t.scaleWeight > 0.0f) {
      const float rest = std::max(0.0f, 1.0f - t.scaleWeight);
      tr.localScale = (t.scale + rest * t.restScale) / (t.scaleWeight + rest);
    }
  }
}

void CollectClipEvents(const AnimationClip& clip, float from, float to, bool fromStart,
                       std::vector<std::string>& out) {
  const auto& events = clip.events();
  // The span excludes `from` and includes `to`, so back-to-back calls do not fire an event twice.
  // A fresh start also accepts an empty span, which lets an event at 0 fire on a step of no
  // length.
  if (events.empty() || !(to > from || (fromStart && to >= from))) return;
  auto passes = [&](float at) { return at > from || (fromStart && at == from); };
  const float len = clip.length();
  // A clip without length is handled here as well, since the looping code divides by the period.
  if (clip.wrapMode == WrapMode::Clamp || !(len > 0.0f)) {
    for (const ClipEvent& e : events)
      if (passes(e.time) && e.time <= to) out.push_back(e.name);
    return;
  }
  // A frame rarely spans more than one pass; the cap keeps a huge step from spinning.
  constexpr int kMaxPasses = 64;
  const float period = clip.wrapMode == WrapMode::PingPong ? 2.0f * len : len;
  // Starts at the pass that holds `from`. With a looping length of 2, going from 3.5 to 4.5 starts
  // at pass 1; an event at 0.25 falls at 2.25, too early, and then at 4.25 in pass 2, where it
  // fires.
  const float first = std::floor(std::max(from, 0.0f) / period);
  for (int k = 0; k < kMaxPasses; ++k) {
    const float base = (first + static_cast<float>(k)) * period;
    if (base > to) break;
    for (const ClipEvent& e : events) {
      if (e.time < 0.0f || e.time > len) continue;
      const float at = base + e.time;
      if (passes(at) && at <= to) out.push_back(e.name);
    }
    if (clip.wrapMode == WrapMode::PingPong) {
      // The way back, latest event first; the turning points belong to the way forward.
      for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->time <= 0.0f || it->time >= len) continue;
        // Mirrors the event around the far end: with a length of 2 the period is 4, so an event at
        // 0.5 fires at 0.5 and again at 3.5.
        const float at = base + period - it->time;
        if (passes(at) && at <= to) out.push_back(it->name);
      }
    }
  }
}

void ClipEventHandlers::Clear(std::string_view eventName) {
  std::erase_if(handlers_, [&](const Entry& e) { return e.name == eventName; });
}

// Walks the caller's list in place, so a handler must not change that list while it runs.
void ClipEventHandlers::Fire(const std::vector<std::string>& names) const {
  for (const std::string& n : names) {
    // The count is taken before any call, so a handler added meanwhile does not run for this name,
    // though it can for a later one. The second bound in the loop covers handlers that clear
    // entries and shorten the list.
    const size_t count = handlers_.size();
    for (size_t i = 0; i < count && i < handlers_.size(); ++i) {
      if (handlers_[i].name != n) continue;
      // A copy: the handler may add handlers and move the list under itself.
      const std::function<void()> fn = handlers_[i].fn;
      if (fn) fn();
    }
  }
}

}  // namespace dl
