// A level file watched for another program's changes: taken once it holds still, never half
// written, and not at all when its text is what the play mode already has.

#include "front/play_mode/file_watch.h"

#include <gtest/gtest.h>

#include <functional>

namespace front {
namespace {

// A file on a pretend disk: its stamp and text, changed by the test as a writer would.
struct Disk {
  FileStamp stamp{true, 1, 1, 7};
  std::string text = "A";
  int stats = 0, reads = 0;
  std::function<void()> duringRead;  // another program writing while the watch reads

  void write(std::string t) {
    text = std::move(t);
    stamp.size = text.size();
    ++stamp.modifiedNs;
  }
  FileWatch watch() {
    FileWatch w(
        "level.json",
        [this](const std::filesystem::path&, std::string& out, std::string*) {
          ++reads;
          out = text;
          if (duringRead) duringRead();
          return true;
        },
        [this](const std::filesystem::path&) {
          ++stats;
          return stamp;
        });
    w.know(text);
    return w;
  }
};

// Polls every frame of 1/60 s from `from` to `to` seconds; the first change and its time.
std::optional<std::pair<double, std::string>> pollFrames(FileWatch& w, double from, double to) {
  for (int i = 0; from + i / 60.0 <= to; ++i) {
    const double t = from + i / 60.0;
    if (auto c = w.poll(t)) return std::make_pair(t, c->text);
  }
  return std::nullopt;
}

TEST(FileWatch, AChangeIsTakenOnceItHoldsStillWellWithinASecond) {
  Disk disk;
  FileWatch w = disk.watch();
  EXPECT_FALSE(pollFrames(w, 0, 1));
  disk.write("B");
  const auto change = pollFrames(w, 1, 3);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->second, "B");
  // Seen at the first look after the write, taken at the first look a settle time later.
  EXPECT_GE(change->first, 1 + FileWatch::kSettleSeconds);
  EXPECT_LT(change->first, 1 + FileWatch::kSettleSeconds + 2 * FileWatch::kPollSeconds + 0.02);
  EXPECT_FALSE(pollFrames(w, 3, 5));  // and once only
}

TEST(FileWatch, TheFileIsLookedAtAboutTenTimesASecondNotEveryFrame) {
  Disk disk;
  FileWatch w = disk.watch();
  disk.stats = 0;
  pollFrames(w, 0, 1);
  EXPECT_LE(disk.stats, 11);
  EXPECT_GE(disk.stats, 9);
}

TEST(FileWatch, AFileStillBeingWrittenIsWaitedFor) {
  Disk disk;
  FileWatch w = disk.watch();
  // A slow writer: a bit more every tenth of a second for a second.
  std::string written;
  for (int step = 0; step < 10; ++step) {
    written += "x";
    disk.write(written);
    EXPECT_FALSE(pollFrames(w, 1 + step * 0.1, 1 + step * 0.1 + 0.09)) << step;
  }
  EXPECT_EQ(disk.reads, 0);
  const auto change = pollFrames(w, 2, 3);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->second, "xxxxxxxxxx");
}

TEST(FileWatch, AFileWrittenAgainWhileItWasReadIsReadAgain) {
  Disk disk;
  FileWatch w = disk.watch();
  disk.write("half");
  disk.duringRead = [&] {
    disk.duringRead = nullptr;
    disk.write("half and the rest");
  };
  const auto change = pollFrames(w, 1, 3);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->second, "half and the rest");
  EXPECT_EQ(disk.reads, 2);
}

TEST(FileWatch, TheSameTextIsNoChangeAndAFileGoneForAMomentIsWaitedFor) {
  Disk disk;
  FileWatch w = disk.watch();
  ++disk.stamp.modifiedNs;  // touched, or saved by the play mode itself
  EXPECT_FALSE(pollFrames(w, 1, 2));
  // An editor that replaces the file: gone, then back with new text.
  disk.stamp.exists = false;
  EXPECT_FALSE(pollFrames(w, 2, 3));
  disk.stamp.exists = true;
  disk.write("C");
  const auto change = pollFrames(w, 3, 4);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->second, "C");
}

TEST(FileWatch, AFileThatCannotBeReadIsToldOnceWithTheReason) {
  FileStamp stamp{true, 1, 1, 1};
  int reads = 0;
  FileWatch w(
      "level.json",
      [&](const std::filesystem::path&, std::string&, std::string* error) {
        ++reads;
        *error = "it is not a regular file";
        return false;
      },
      [&](const std::filesystem::path&) { return stamp; });
  ++stamp.modifiedNs;
  std::optional<FileWatch::Change> told;
  for (int i = 0; i < 120 && !told; ++i) told = w.poll(i / 60.0);
  ASSERT_TRUE(told);
  EXPECT_EQ(told->error, "it is not a regular file");
  for (int i = 120; i < 240; ++i) EXPECT_FALSE(w.poll(i / 60.0));
  EXPECT_EQ(reads, 1);
}

}  // namespace
}  // namespace front
