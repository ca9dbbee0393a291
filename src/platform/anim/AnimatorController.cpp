/*
 * Builds the plain data of a controller, through chained Add calls or from JSON, and checks that
 * its names and conditions fit together. The Add calls only append, so a controller made in code
 * can name states and parameters before they exist; nothing is checked until Problems runs.
 * FromJson reads each section into a local controller, runs Problems on the whole and gives the
 * controller out only if that finds nothing. A failed load therefore returns no half-read data,
 * just a message.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace dl {
namespace {

// Returns void, so the callers below pair it with std::nullopt through the comma operator to
// report and return in one statement. A caller that passed no error string simply loses the
// message.
void Fail(std::string* error, std::string msg) {
  if (error) *error = std::move(msg);
}

// An absent key counts as success and leaves `out` alone, so the defaults in the structs double as
// the JSON defaults. Only a value that is present but not a finite number fails.
bool FiniteNumber(const nlohmann::json& o, const char* key, float& out) {
  auto it = o.find(key);
  if (it == o.end()) return true;
  if (!it->is_number() || !std::isfinite(it->get<double>())) return false;
  out = static_cast<float>(it->get<double>());
  return true;
}

// `required` matters only when the key is absent; a value of another type fails either way. An
// optional absent key leaves `out` as it was.
bool String(const nlohmann::json& o, const char* key, std::string& out, bool required) {
  auto it = o.find(key);
  if (it == o.end()) return !required;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

}  // namespace

AnimatorController& AnimatorController::AddTrigger(std::string name) {
  parameters.push_back({std::move(name), AnimatorParamType::Trigger, 0.0f});
  return *this;
}
AnimatorController& AnimatorController::AddBool(std::string name, bool value) {
  // Every parameter type keeps its default in one float, so a bool becomes 1 or 0 here.
  parameters.push_back({std::move(name), AnimatorParamType::Bool, value ? 1.0f : 0.0f});
  return *this;
}
AnimatorController& AnimatorController::AddFloat(std::string name, float value) {
  parameters.push_back({std::move(name), AnimatorParamType::Float, value});
  return *this;
}
AnimatorController& AnimatorController::AddState(std::string name, ClipPtr clip, float speed) {
  states.push_back({std::move(name), std::move(clip), speed});
  return *this;
}
AnimatorController& AnimatorController::AddTransition(AnimatorTransition t) {
  transitions.push_back(std::move(t));
  return *this;
}
AnimatorController& AnimatorController::AddTriggerTransition(std::string from, std::string to,
                                                             std::string trigger, float duration) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  // The threshold is a filler, since If only asks whether the trigger is set. No exit time is
  // given, so the trigger alone decides.
  t.conditions.push_back({std::move(trigger), ConditionMode::If, 0.0f});
  t.duration = duration;
  return AddTransition(std::move(t));
}

// The result points into `states`, so a later AddState may leave it dangling. If two states share
// a name, the first one is found.
const AnimatorState* AnimatorController::FindState(std::string_view name) const {
  for (const AnimatorState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
  for (const AnimatorParameter& p : parameters)
    if (p.name == name) return &p;
  return nullptr;
}

// An empty result means the controller is consistent. One transition can add several messages,
// because each check runs on its own.
std::vector<std::string> AnimatorController::Problems() const {
  std::vector<std::string> out;
  // An empty default is allowed and stands for the first state, so only a name that was given is
  // looked up.
  if (!defaultState.empty() && !FindState(defaultState))
    out.push_back("no default state \"" + defaultState + "\"");
  for (const AnimatorTransition& t : transitions) {
    const std::string where = "transition \"" + t.from + "\" -> \"" + t.to + "\"";
    // The any-state name is excused as a source only. As a target it is looked up like any other
    // name.
    if (t.from != kAnyState && !FindState(t.from)) out.push_back(where + ": no state \"" + t.from + "\"");
    if (!FindState(t.to)) out.push_back(where + ": no state \"" + t.to + "\"");
    if (t.conditions.empty() && !t.hasExitTime)
      out.push_back(where + ": neither a condition nor an exit time");
    for (const AnimatorCondition& c : t.conditions) {
      const AnimatorParameter* p = FindParameter(c.parameter);
      if (!p) {
        out.push_back(where + ": no parameter \"" + c.parameter + "\"");
        // The checks below read the parameter's type, so a missing one has to stop here.
        continue;
      }
      // Bools and triggers are flags and need If or IfNot; floats need Greater or Less. A bool
      // tested with Greater gives true against false and is reported. A trigger tested with IfNot
      // passes that comparison, so the second half of the test catches it.
      const bool flag = p->type != AnimatorParamType::Float;
      const bool flagMode = c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot;
      if (flag != flagMode || (p->type == AnimatorParamType::Trigger && c.mode == ConditionMode::IfNot))
        out.push_back(where + ": condition does not suit parameter \"" + c.parameter + "\"");
    }
  }
  return out;
}

// Stops at the first error. Keys it does not know are ignored, and each of the sections may be
// left out.
std::optional<AnimatorController> AnimatorController::FromJson(
    const nlohmann::json& j, const std::function<ClipPtr(std::string_view)>& clips, std::string* error) {
  if (!j.is_object()) {
    Fail(error, "a controller is an object");
    return std::nullopt;
  }
  AnimatorController ctl;
  // Returns the member whatever its type, or null when absent; each caller checks for an array
  // itself, so that a wrong type is an error and a missing section is not.
  auto array = [&](const char* key) -> const nlohmann::json* {
    auto it = j.find(key);
    if (it == j.end()) return nullptr;
    return &*it;
  };
  if (const nlohmann::json* ps = array("parameters")) {
    if (!ps->is_array()) return Fail(error, "\"parameters\" must be an array"), std::nullopt;
    for (const auto& p : *ps) {
      AnimatorParameter param;
      std::string type;
      // The number in the message is the count read so far, so it is zero-based: a bad third entry
      // is called parameter 2.
      if (!p.is_object() || !String(p, "name", param.name, true) || !String(p, "type", type, true))
        return Fail(error,
                    "parameter " + std::to_string(ctl.parameters.size()) + " needs \"name\" and \"type\""),
               std::nullopt;
      // true or false is accepted for a parameter of any type and stored as 1 or 0. Anything else
      // goes through FiniteNumber, which also lets an absent default through.
      if (auto d = p.find("default"); d != p.end() && d->is_boolean()) {
        param.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
      } else if (!FiniteNumber(p, "default", param.defaultValue)) {
        return Fail(error, "parameter \"" + param.name + "\": \"default\" must be a number or true/false"),
               std::nullopt;
      }
      if (type == "trigger") {
        param.type = AnimatorParamType::Trigger;
      } else if (type == "bool") {
        param.type = AnimatorParamType::Bool;
      } else if (type == "float") {
        param.type = AnimatorParamType::Float;
      } else {
        return Fail(error, "parameter \"" + param.name + "\": type must be trigger, bool or float"),
               std::nullopt;
      }
      ctl.parameters.push_back(std::move(param));
    }
  }
  if (const nlohmann::json* ss = array("states")) {
    if (!ss->is_array()) return Fail(error, "\"states\" must be an array"), std::nullopt;
    for (const auto& s : *ss) {
      AnimatorState state;
      std::string clipName;
      if (!s.is_object() || !String(s, "name", state.name, true) || !String(s, "clip", clipName, false) ||
          !FiniteNumber(s, "speed", state.speed))
        return Fail(error, "state " + std::to_string(ctl.states.size()) + " needs a \"name\""), std::nullopt;
      // A missing clip and an empty clip name end up the same: a state without a clip, which is
      // valid.
      if (!clipName.empty()) {
        // Calling an empty std::function would throw, so without a lookup a named clip counts as
        // not found.
        state.clip = clips ? clips(clipName) : nullptr;
        if (!state.clip)
          return Fail(error, "state \"" + state.name + "\": no clip \"" + clipName + "\""), std::nullopt;
      }
      ctl.states.push_back(std::move(state));
    }
  }
  if (!String(j, "default", ctl.defaultState, false))
    return Fail(error, "\"default\" must be a string"), std::nullopt;
  if (const nlohmann::json* ts = array("transitions")) {
    if (!ts->is_array()) return Fail(error, "\"transitions\" must be an array"), std::nullopt;
    for (const auto& t : *ts) {
      AnimatorTransition tr;
      const std::string where = "transition " + std::to_string(ctl.transitions.size());
      // An absent duration keeps the struct's default and passes; 0 is accepted too, and only
      // negative values are refused.
      if (!t.is_object() || !String(t, "from", tr.from, true) || !String(t, "to", tr.to, true) ||
          !FiniteNumber(t, "duration", tr.duration) || tr.duration < 0.0f)
        return Fail(error, where + " needs \"from\", \"to\" and a duration of 0 or more"), std::nullopt;
      // Presence has to be tested separately, because FiniteNumber also succeeds on an absent key.
      // Writing the key turns the exit time on, even with the default value of 1.
      if (t.contains("exitTime")) {
        if (!FiniteNumber(t, "exitTime", tr.exitTime) || tr.exitTime < 0.0f)
          return Fail(error, where + ": \"exitTime\" must be a number, 0 or more"), std::nullopt;
        tr.hasExitTime = true;
      }
      if (auto it = t.find("canTransitionToSelf"); it != t.end()) {
        if (!it->is_boolean())
          return Fail(error, where + ": \"canTransitionToSelf\" must be true or false"), std::nullopt;
        tr.canTransitionToSelf = it->get<bool>();
      }
      if (auto it = t.find("conditions"); it != t.end()) {
        if (!it->is_array()) return Fail(error, where + ": \"conditions\" must be an array"), std::nullopt;
        for (const auto& c : *it) {
          AnimatorCondition cond;
          // Stays in place when the condition gives no mode, so naming a parameter is enough for a
          // trigger or bool.
          std::string mode = "if";
          if (!c.is_object() || !String(c, "parameter", cond.parameter, true) ||
              !String(c, "mode", mode, false) || !FiniteNumber(c, "threshold", cond.threshold))
            return Fail(error, where + ": a condition needs a \"parameter\""), std::nullopt;
          if (mode == "if") {
            cond.mode = ConditionMode::If;
          } else if (mode == "ifnot") {
            cond.mode = ConditionMode::IfNot;
          } else if (mode == "greater") {
            cond.mode = ConditionMode::Greater;
          } else if (mode == "less") {
            cond.mode = ConditionMode::Less;
          } else {
            return Fail(error, where + ": mode must be if, ifnot, greater or less"), std::nullopt;
          }
          tr.conditions.push_back(std::move(cond));
        }
      }
      ctl.transitions.push_back(std::move(tr));
    }
  }
  // Names can only be checked once all sections are read. Loading is stricter than building in
  // code: a single problem refuses the whole controller, and only the first is reported.
  if (auto problems = ctl.Problems(); !problems.empty()) return Fail(error, problems.front()), std::nullopt;
  return ctl;
}

}  // namespace dl
