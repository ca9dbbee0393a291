#pragma once
// Keeps the first object of each name alive across scene loads; a later object of the same
// name is destroyed when it is created. Names are recorded when a scene starts, so two such
// objects in the same scene both survive.
#include <string>
#include <vector>

#include "platform/engine/Component.h"

class DoNotDestroyOnLoad_perName : public dl::Component {
 public:
  static inline std::vector<std::string> list;

  void Awake() override;
  void Start() override;
};
