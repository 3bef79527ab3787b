#pragma once
// The level-editor debug view: while debug drawing is on, each frame draws the navigation
// mesh's edges, its links (the arc an agent flies over each) and every agent's path. Off in
// normal runs.

#include "platform/core/engine_system.h"

namespace platform {
class Engine;
}

namespace app {

class DebugView : public platform::EngineSystem {
 public:
  explicit DebugView(platform::Engine& engine) : engine_(engine) {}
  void endOfFrame() override;

 private:
  platform::Engine& engine_;
};

}  // namespace app
