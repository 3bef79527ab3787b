#pragma once
// A click on the view selects what it shows there: the ray from the eye through the pixel,
// cast through the physics engine (as the game's own rays are), meets the nearest collider,
// and its own object is chosen (a collider of a body names the collider's object, not the
// body's). Triggers count only when asked for (the debug shapes show them); otherwise a
// click goes through a trigger volume to what stands behind it.

#include "front/camera_choice.h"
#include "platform/core/handle.h"

namespace platform {
class Engine;
}

namespace front {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

// The ray from the camera's eye through window pixel (x, y) of a `width` x `height` view.
Ray viewRay(const Camera& camera, float x, float y, float width, float height);

// The object whose collider the ray meets first, on any layer; null when it meets none.
platform::ObjectRef pickObject(const platform::Engine& engine, const Ray& ray, bool triggers);

}  // namespace front
