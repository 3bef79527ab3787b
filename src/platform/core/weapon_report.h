#pragma once
// Shots and hits, reported by whatever fires (the player's weapons, an NPC's gun, a turret)
// so that the headless runner's timeline shows who fired, what was hit and for how much:
//
//   platform::reportShot(engine(), {gameObject().ref(), "Pistol", muzzle, aim, end, true});
//   if (hit) platform::reportHit(engine(), {gameObject().ref(), "Pistol", victim, 25, point});
//
// A report changes nothing in the game: it only reaches EngineObserver::shot and ::hit (the
// timeline; the window's muzzle flashes, tracers and impact marks).
// Report the hit after the damage is applied, so that a death it causes follows it.

#include <string>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {

class Engine;

struct ShotReport {
  ObjectRef shooter;  // who fired
  std::string weapon;
  Vec3 origin;     // world position the shot leaves from
  Vec3 direction;  // world direction it travels in
  // Where it stopped: the first thing it met (`struck`), else the end of its reach.
  Vec3 end;
  bool struck = false;
  // A gun's round (not a blade's swing or a throw): the window shows its muzzle flash and
  // tracer.
  bool bullet = false;
};

struct HitReport {
  ObjectRef shooter;
  std::string weapon;
  ObjectRef target;  // the object hit
  float damage = 0;
  Vec3 point;  // world position of the hit
};

void reportShot(Engine& engine, const ShotReport& shot);
void reportHit(Engine& engine, const HitReport& hit);

}  // namespace platform
