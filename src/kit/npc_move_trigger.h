#pragma once
// "NpcMoveTrigger": a trigger volume that leads a guide NPC on. When it starts it makes its
// `guide` a guide (the directory's move order passes it over, the player can no longer
// command it). While the player stands inside, and the guide is enabled and not already
// sent on (`followed`), it sends the guide to `destination` (running with
// `runToDestination`, else walking), speaks `line` through the guide's voice if one is set,
// and marks the guide as followed.
//
// Several triggers can lead one guide from stop to stop: a trigger sends its guide only
// once, and clears the guide's `followed` again when the guide has arrived (within its
// arrival distance of the destination), so that the next trigger on the way can send it
// on. A player who runs ahead into the next trigger waits there until the guide has caught
// up. Put the volume on layer 2 so that it does not block sight.

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"

namespace kit {

class NpcBehaviour;

class NpcMoveTrigger final : public platform::Component {
 public:
  // ---- level data ----
  platform::Ref<NpcBehaviour> guide;
  platform::ObjectRef destination;  // where the guide goes: this object's position
  bool runToDestination = true;
  std::string line;  // an audio clip, or empty

  // ---- state ----
  bool sent = false;     // this trigger has sent its guide on
  bool arrived = false;  // and the guide got there
  platform::Vec3 sentTo;

  static void describe(platform::ClassBuilder<NpcMoveTrigger>& b);
  void start() override;
  void onTriggerStay(const platform::TriggerContact& contact) override;

 private:
  platform::Routine awaitArrival();
};

}  // namespace kit
