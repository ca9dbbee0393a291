/*
 * Enables the wired box collider whoever enters; an empty handle does nothing.
 */
#include "combat/EdgeClimbTriggerActivate.h"

#include "platform/physics/BoxCollider.h"

void EdgeClimbTriggerActivate::OnTriggerEnter(dl::GameObject& /*other*/) {
  if (dl::BoxCollider* box = triggerToActivate.Get()) box->SetEnabled(true);
}
