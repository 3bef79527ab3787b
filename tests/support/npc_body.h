#pragma once
// The body that the NPCs of the tests and benchmarks stand in, before their weapon, health and
// behaviour are added: on the characters' layer and tagged as flesh, a navigation agent, a
// moving body (so that it does not carve the navigation mesh), a capsule and the animator
// parameters the NPC behaviour drives.

#include <memory>

#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"

namespace npc_body {

inline void addTo(platform::GameObject& o) {
  o.setLayer(10);
  o.setTag("Flesh");
  auto agent = std::make_unique<platform::NavMeshAgent>();
  agent->setRadius(0.4f);
  o.addComponent(std::move(agent));
  o.addComponent(std::make_unique<platform::Rigidbody>());
  auto capsule = std::make_unique<platform::CapsuleCollider>();
  capsule->center = {0, 1, 0};
  capsule->radius = 0.4f;
  o.addComponent(std::move(capsule));
  auto animator = std::make_unique<platform::Animator>();
  animator->parameters = {{"AnimState", platform::AnimatorParameterType::Int, 0},
                          {"Attack", platform::AnimatorParameterType::Trigger, 0}};
  animator->states = {{"Idle", "", 1, 1, true, {}}};
  animator->defaultState = "Idle";
  o.addComponent(std::move(animator));
}

}  // namespace npc_body
