#pragma once
// Platform-internal to the benchmark-only baseline library: the bare Bullet collision world of
// static boxes that the ray and the sweep baselines both query. Each baseline makes its own
// box shapes (the sweep baseline sets their margins), this world owns and removes them.

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/bullet_convert.h"

namespace platform::physics {

struct BulletBoxWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  BulletBoxWorld() = default;
  BulletBoxWorld(const BulletBoxWorld&) = delete;
  BulletBoxWorld& operator=(const BulletBoxWorld&) = delete;
  ~BulletBoxWorld() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }

  void add(std::unique_ptr<btBoxShape> shape, const Vec3& center, const Quat& rotation) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape.get());
    object->setWorldTransform(btTransform(toBullet(normalized(rotation)), toBullet(center)));
    world.addCollisionObject(object.get());
    shapes.push_back(std::move(shape));
    objects.push_back(std::move(object));
  }
};

}  // namespace platform::physics
