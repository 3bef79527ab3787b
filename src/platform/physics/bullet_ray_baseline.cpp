#include "platform/physics/bullet_ray_baseline.h"

#include <btBulletCollisionCommon.h>

#include <vector>

#include "platform/physics/bullet_convert.h"

namespace platform::physics {

struct BulletRayBaseline::Impl {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  ~Impl() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
};

BulletRayBaseline::BulletRayBaseline() : impl_(std::make_unique<Impl>()) {}
BulletRayBaseline::~BulletRayBaseline() = default;

void BulletRayBaseline::addBox(const Vec3& center, const Quat& rotation, const Vec3& halfExtents) {
  auto shape = std::make_unique<btBoxShape>(toBullet(halfExtents));
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(shape.get());
  object->setWorldTransform(btTransform(toBullet(normalized(rotation)), toBullet(center)));
  impl_->world.addCollisionObject(object.get());
  impl_->shapes.push_back(std::move(shape));
  impl_->objects.push_back(std::move(object));
}

void BulletRayBaseline::finishLoading() { impl_->broadphase.optimize(); }

float BulletRayBaseline::closestRay(const Vec3& from, const Vec3& to) const {
  const btVector3 a = toBullet(from), b = toBullet(to);
  btCollisionWorld::ClosestRayResultCallback cb(a, b);
  impl_->world.rayTest(a, b, cb);
  return cb.hasHit() ? cb.m_closestHitFraction : -1.0f;
}

}  // namespace platform::physics
