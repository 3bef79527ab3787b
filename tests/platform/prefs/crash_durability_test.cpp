// A writer killed with SIGKILL over and over: after each kill the file must open clean and hold
// every frame whose commit had returned, each frame whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "platform/prefs/preference_store.h"
#include "prefs_test_support.h"

namespace {

using platform::PreferenceStore;

struct Writer {
  pid_t pid = -1;
  int reports = -1;  // read end of the child's stdout
};

Writer startWriter(const std::string& file) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::string program = PREFS_CRASH_WRITER;
  std::string argument = file;
  char* argv[] = {program.data(), argument.data(), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    execv(argv[0], argv);
    _exit(127);
  }
  close(fds[1]);
  return {pid, fds[0]};
}

// The next counter the writer reported, or -1 once it has closed its end.
int nextReport(int fd) {
  int value = 0;
  std::size_t got = 0;
  while (got < sizeof value) {
    const ssize_t n = read(fd, reinterpret_cast<char*>(&value) + got, sizeof value - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    got += static_cast<std::size_t>(n);
  }
  return value;
}

TEST(CrashDurabilityTest, EveryReturnedCommitSurvivesSigkill) {
  constexpr int kKills = 20;
  prefs_test::ScratchDir dir;
  const std::string file = (dir / "prefs.sqlite").string();
  std::mt19937 random(20240611);
  // Zero kills the writer while it is still starting or opening the file.
  std::uniform_int_distribution<int> framesBeforeKill(0, 150);

  int lastReported = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill #" + std::to_string(kill));
    const int frames = framesBeforeKill(random);
    const Writer writer = startWriter(file);
    ASSERT_GT(writer.pid, 0);
    bool alive = true;
    for (int seen = 0; seen < frames && alive; ++seen) {
      const int value = nextReport(writer.reports);
      alive = value >= 0;
      if (alive) lastReported = value;
    }
    ::kill(writer.pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(writer.pid, &status, 0), writer.pid);
    // Reports already in the pipe were committed before the kill landed.
    for (int value; (value = nextReport(writer.reports)) >= 0;) lastReported = value;
    close(writer.reports);
    ASSERT_TRUE(alive) << "the writer stopped on its own";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    ASSERT_EQ(prefs_test::integrityOf(file), "ok");
    prefs_test::LogCapture log;
    auto store = PreferenceStore::open(file, log.fn());
    ASSERT_EQ(log.lines, std::vector<std::string>{});
    const int counter = store->getInt("counter", 0);
    // The frame in flight at the kill may or may not have landed; nothing older may be lost.
    ASSERT_GE(counter, lastReported);
    ASSERT_LE(counter, lastReported + 1);
    for (int mirror = 0; mirror < 8; ++mirror) {
      ASSERT_EQ(store->getInt("mirror/" + std::to_string(mirror), -1), counter) << "torn frame";
    }
    ASSERT_EQ(store->getFloat("half", -1.0f), static_cast<float>(counter) * 0.5f);
    lastReported = counter;
  }
  EXPECT_GT(lastReported, kKills) << "the writer hardly ever got to commit";
}

}  // namespace
