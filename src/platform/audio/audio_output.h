#pragma once
// What makes the engine's sounds heard: a mixer (OpenAL: openal_mixer.h) that the audio
// system drives. The system calls update at the end of every frame, after the frame's
// destroys, and again once a newly loaded scene has started, so that a sound begun in a frame,
// a scene's own creation included, is heard from that frame on. An output only listens: it
// reads the sounding sources, the listener, the master volume and the time scale, and never
// changes what plays, so a run with an output has the same timeline as one without.

namespace platform {

class AudioSystem;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void update(AudioSystem& system) = 0;
};

}  // namespace platform
