/*
 * Takes a headless run from opening to its exit code, stepping frames until beforeFrame says the
 * run is over.
 */
#include "app/run_command.h"

#include "app/scripted_run.h"

namespace app {

int runContent(const RunOptions& o, std::ostream& out, std::ostream& err) {
  std::unique_ptr<ScriptedRun> run = ScriptedRun::open(o, out, err);
  if (!run || !run->start()) return 2;
  run->play();
  while (run->beforeFrame()) run->runFrame();
  return run->finish();
}

}  // namespace app
