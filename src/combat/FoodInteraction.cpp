/*
 * A trigger entry by the player counts the item as eaten and starts a coroutine that retires it
 * after a delay.
 */
#include "combat/FoodInteraction.h"

#include "platform/engine/GameObject.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/physics/SphereCollider.h"

void FoodInteraction::Eat() {
  ++eaten_;
  StartCoroutine(Retire());
}

dl::Task FoodInteraction::Retire() {
  co_await dl::WaitForSeconds(3.0);
  if (auto* sphere = gameObject()->GetComponent<dl::SphereCollider>()) sphere->SetEnabled(false);
  if (dl::GameObject* food = gameObject()->GetChild(0)) food->SetActive(false);
}

// The entering collider may sit on a child, so the search climbs the parents.
void FoodInteraction::OnTriggerEnter(dl::GameObject& other) {
  for (const dl::GameObject* o = &other; o; o = o->parent())
    if (o->GetComponent<dl::FpsPlayer>()) {
      Eat();
      return;
    }
}
