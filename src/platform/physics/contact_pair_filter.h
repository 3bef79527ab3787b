#pragma once
// Platform-internal: decides which broadphase pairs Bullet keeps. Only pairs that could
// ever report a trigger contact survive, so static scenery never costs narrowphase work.

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace platform::physics {

class ContactPairFilter final : public btOverlapFilterCallback {
 public:
  // A trigger on one side, a body on one side, and not two parts of the same body.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace platform::physics
