#pragma once
// An engine system (physics, animation, GUI, audio, navigation) plugs into the frame
// loop at fixed points. Systems live as long as the engine and outlive scene changes.

namespace platform {

class Engine;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;

  // One physics step of `dt` game seconds (trigger contacts are delivered here).
  virtual void fixedStep(float /*dt*/) {}
  // After timed routines: state machines and clip players advance by the frame time.
  virtual void animate(float /*dt*/) {}
  // The GUI phase: immediate-mode passes and retained UI input and drawing.
  virtual void gui() {}
  // End of frame, after deferred destroys and before a requested scene load.
  virtual void endOfFrame() {}
  // Before the current scene's objects are destroyed.
  virtual void sceneUnloading() {}
  // The new scene's objects exist; their creation (awake, enable) has not yet run.
  virtual void sceneBuilt() {}
  // The new scene's objects have been created and enabled.
  virtual void sceneStarted() {}
};

}  // namespace platform
