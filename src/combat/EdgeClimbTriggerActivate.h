#pragma once
// A trigger that arms another: anything entering this object's trigger volume switches
// triggerToActivate on. Nothing switches it off again.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace dl {
class BoxCollider;
}

class EdgeClimbTriggerActivate : public dl::Component {
 public:
  dl::Handle<dl::BoxCollider> triggerToActivate;

  void OnTriggerEnter(dl::GameObject& other) override;
};
