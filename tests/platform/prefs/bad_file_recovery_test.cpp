// Opening files that cannot be used, and a disk that refuses commits while the game runs.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/prefs/preference_store.h"
#include "prefs_test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::PreferenceStore;
using prefs_test::LogCapture;
using prefs_test::readBytes;
using prefs_test::runSql;
using prefs_test::ScratchDir;
using prefs_test::writeBytes;
using prefs_test::writeRealStore;

// The suffix goes after the whole file name, so prefs.sqlite with n = 1 gives
// prefs.sqlite.corrupt-1 in the same directory. The tests build the expected name here instead of
// asking the store for it.
fs::path corruptCopy(const fs::path& file, int n) {
  return file.string() + ".corrupt-" + std::to_string(n);
}

// The fixed seed gives the same bytes on every call, so a test can rebuild the expected content
// later instead of keeping a copy.
std::string seededGarbage(std::size_t size) {
  std::mt19937 random(1234);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
  return bytes;
}

// make gets a path inside a fresh scratch directory and has to create whatever should stand there,
// be it a file, a database or a directory.
struct BadFileCase {
  const char* name;
  std::function<void(const fs::path&)> make;
};

void PrintTo(const BadFileCase& badFile, std::ostream* out) { *out << badFile.name; }

class BadFileTest : public ::testing::TestWithParam<BadFileCase> {
 protected:
  // Has to stay above file_, whose initializer uses it.
  ScratchDir dir_;
  fs::path file_ = dir_ / "prefs.sqlite";
};

TEST_P(BadFileTest, IsMovedAsideWithOneLogLineAndTheRunStartsEmpty) {
  GetParam().make(file_);
  // Both facts are taken before the open, which moves the path away. A directory has no bytes to
  // compare, so its inner file is looked for instead.
  const bool isDirectory = fs::is_directory(file_);
  const std::string original = isDirectory ? "" : readBytes(file_);

  LogCapture log;
  auto store = PreferenceStore::open(file_, log.fn());
  ASSERT_NE(store, nullptr);
  // The cases built on a real store damage or keep key/1, the handwritten ones use volume. Neither
  // may shine through, even where the bad file still holds readable rows.
  EXPECT_FALSE(store->hasKey("key/1"));
  EXPECT_FALSE(store->hasKey("volume"));

  // Stops the test here on any other count, because the checks below index the first line.
  ASSERT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);
  const fs::path moved = corruptCopy(file_, 1);
  EXPECT_NE(log.lines[0].find(file_.string()), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find(moved.string()), std::string::npos) << log.lines[0];
  EXPECT_EQ(log.lines[0].find('\n'), std::string::npos) << log.lines[0];
  if (isDirectory) {
    EXPECT_TRUE(fs::exists(moved / "inner"));
  } else {
    EXPECT_EQ(readBytes(moved), original) << "the copy kept for inspection was changed";
  }

  // The replacement has to be a working store: its count starts at zero, so the first commit makes
  // it 1, and a second open of the same path must find a sound file and log nothing.
  store->setInt("volume", 5);
  store->commit();
  EXPECT_EQ(store->transactionsCommitted(), 1u);
  store.reset();
  LogCapture quiet;
  EXPECT_EQ(PreferenceStore::open(file_, quiet.fn())->getInt("volume", -1), 5);
  EXPECT_EQ(quiet.lines, std::vector<std::string>{});
  EXPECT_EQ(prefs_test::integrityOf(file_), "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(
        BadFileCase{"GarbageBytes", [](const fs::path& f) { writeBytes(f, seededGarbage(8192)); }},
        BadFileCase{"ShortText", [](const fs::path& f) { writeBytes(f, "volume=7\n"); }},
        BadFileCase{"TruncatedDatabase",
                    [](const fs::path& f) {
                      // The header at the front survives the cut, but it still describes a
                      // database twice as long as what is left.
                      writeRealStore(f, 400);
                      fs::resize_file(f, fs::file_size(f) / 2);
                    }},
        BadFileCase{"ScribbledPage",
                    [](const fs::path& f) {
                      writeRealStore(f, 400);
                      std::string bytes = readBytes(f);
                      // The loop below writes up to byte 8191. A failure here leaves only this
                      // lambda, not the test that called it.
                      ASSERT_GT(bytes.size(), 8192u);
                      // The first 4096 bytes, with the SQLite header, stay intact, so the file
                      // still looks like a database and the damage lies further in. The pattern is
                      // the low byte of i * 7: 0 at 4096, 7 at 4097, and so on.
                      for (std::size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(i * 7);
                      writeBytes(f, bytes);
                    }},
        BadFileCase{"WrongTableShape",
                    [](const fs::path& f) {
                      // A sound database whose table has the right name but other columns. Its
                      // volume row must not be taken for a stored value.
                      runSql(f,
                             "CREATE TABLE prefs(name TEXT, value TEXT);"
                             "INSERT INTO prefs VALUES('volume', '7')");
                    }},
        BadFileCase{"ExtraColumn",
                    [](const fs::path& f) {
                      // The note column makes five, where a row of the store's own table takes
                      // four values, as the RowOfUnknownKind insert shows.
                      runSql(f,
                             "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
                             "NULL, ivalue INTEGER NOT NULL, fvalue REAL, note TEXT)");
                    }},
        BadFileCase{"SomeOtherDatabase",
                    [](const fs::path& f) {
                      // Sound, but without a prefs table. It is moved aside like the others and
                      // does not get a table added.
                      runSql(f, "CREATE TABLE scores(player TEXT, points INTEGER)");
                    }},
        BadFileCase{"RowOfUnknownKind",
                    [](const fs::path& f) {
                      // One bad row condemns the whole file: key/1 is still sound here, yet the
                      // test expects it to be gone from the new store.
                      writeRealStore(f, 3);
                      runSql(f, "INSERT INTO prefs VALUES('volume', 9, 1, NULL)");
                    }},
        BadFileCase{"RowWithTextValue",
                    [](const fs::path& f) {
                      writeRealStore(f, 3);
                      // SQLite keeps text that is no number as text even in an INTEGER column, so
                      // this update succeeds and the wrong type shows only on reading.
                      runSql(f, "UPDATE prefs SET ivalue = 'loud' WHERE key = 'key/1'");
                    }},
        BadFileCase{"IntOutOfRange",
                    [](const fs::path& f) {
                      writeRealStore(f, 3);
                      // This is 2^32, one past the unsigned 32-bit range. Cut down to 32 bits it
                      // would read as a believable 0, so the range has to be checked before
                      // narrowing.
                      runSql(f, "UPDATE prefs SET ivalue = 4294967296 WHERE key = 'key/1'");
                    }},
        BadFileCase{"Directory",
                    [](const fs::path& f) {
                      // The file inside shows after the move that the directory was renamed with
                      // its content.
                      fs::create_directories(f);
                      writeBytes(f / "inner", "x");
                    }}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return info.param.name; });

// A number is free only if neither the copy nor its side files exist. Here 1 is taken by a file
// and 2 by a log alone, so the bad file has to become number 3.
TEST(BadFileRecoveryTest, NeverReplacesAnEarlierCopy) {
  ScratchDir dir;
  const fs::path file = dir / "prefs.sqlite";
  writeBytes(corruptCopy(file, 1), "first");
  // The main name of copy 2 stays free. Taking that number would set the moved file beside a log
  // that belongs to something else.
  writeBytes(corruptCopy(file, 2).string() + "-wal", "log of the second");
  writeBytes(file, seededGarbage(4096));

  LogCapture log;
  auto store = PreferenceStore::open(file, log.fn());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(corruptCopy(file, 3).string()), std::string::npos) << log.lines[0];
  EXPECT_EQ(readBytes(corruptCopy(file, 1)), "first");
  EXPECT_EQ(readBytes(corruptCopy(file, 2).string() + "-wal"), "log of the second");
  EXPECT_EQ(readBytes(corruptCopy(file, 3)), seededGarbage(4096));
}

TEST(BadFileRecoveryTest, MovesTheWriteAheadLogAlong) {
  // SQLite itself drops a log it can read; one beside a file it never opens is left for us.
  ScratchDir dir;
  const fs::path file = dir / "prefs.sqlite";
  // SQLite cannot open a directory as a database, so it never gets to touch the two side files
  // written next.
  fs::create_directories(file);
  writeBytes(file.string() + "-wal", "stale log");
  writeBytes(file.string() + "-shm", "stale index");

  LogCapture log;
  auto store = PreferenceStore::open(file, log.fn());
  EXPECT_EQ(log.lines.size(), 1u);
  // The side suffix comes last, as in prefs.sqlite.corrupt-1-wal, which is the name SQLite looks
  // for beside the moved file.
  EXPECT_EQ(readBytes(corruptCopy(file, 1).string() + "-wal"), "stale log");
  EXPECT_EQ(readBytes(corruptCopy(file, 1).string() + "-shm"), "stale index");
  store->setInt("volume", 1);
  store->commit();
  EXPECT_EQ(store->transactionsCommitted(), 1u);
}

// SQLite takes a file of zero bytes as a new, empty database, so there is nothing to keep and
// nothing to report.
TEST(BadFileRecoveryTest, AnEmptyFileIsANewStoreNotABadOne) {
  ScratchDir dir;
  const fs::path file = dir / "prefs.sqlite";
  writeBytes(file, "");
  LogCapture log;
  auto store = PreferenceStore::open(file, log.fn());
  store->setInt("volume", 1);
  store->commit();
  EXPECT_EQ(store->transactionsCommitted(), 1u);
  EXPECT_EQ(log.lines, std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(corruptCopy(file, 1)));
}

TEST(BadFileRecoveryTest, WithoutAWritablePlaceTheRunKeepsPreferencesInMemory) {
  ScratchDir dir;
  // A file where the directory should be: fails even for root, unlike permission bits.
  writeBytes(dir / "blocker", "x");
  const fs::path file = dir / "blocker" / "missions" / "prefs.sqlite";

  LogCapture log;
  auto store = PreferenceStore::open(file, log.fn());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("memory"), std::string::npos) << log.lines[0];

  store->setInt("volume", 4);
  store->commit();
  EXPECT_EQ(store->getInt("volume", -1), 4);
  // Commits of the in-memory store count as transactions too, and they add no line to the one from
  // the open.
  EXPECT_EQ(store->transactionsCommitted(), 1u);
  EXPECT_EQ(log.lines.size(), 1u);
  // The file in the way is no bad store, so it is neither moved nor changed.
  EXPECT_EQ(readBytes(dir / "blocker"), "x");
}

// Starts each test from a healthy store with volume = 1 on disk and one transaction counted, so
// whatever fails later fails while running and not at the open.
class RunTimeFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = PreferenceStore::open(file_, log_.fn());
    store_->setInt("volume", 1);
    store_->commit();
    ASSERT_EQ(store_->transactionsCommitted(), 1u);
  }

  // Two failing frames, then what the store shows.
  void expectFailingFramesKeepValues() {
    // Each of the two commits has a new value to write, so both really fail. Reads still give the
    // new values, the count stays at the 1 from SetUp, and only the first failure is logged.
    store_->setInt("volume", 2);
    store_->commit();
    store_->setFloat("gamma", 1.5f);
    store_->commit();
    EXPECT_EQ(store_->transactionsCommitted(), 1u);
    EXPECT_EQ(store_->getInt("volume", -1), 2);
    EXPECT_EQ(store_->getFloat("gamma", -1.0f), 1.5f);
    ASSERT_EQ(log_.lines.size(), 1u) << ::testing::PrintToString(log_.lines);
    EXPECT_NE(log_.lines[0].find(file_.string()), std::string::npos) << log_.lines[0];
  }

  ScratchDir dir_;
  fs::path file_ = dir_ / "prefs.sqlite";
  LogCapture log_;
  // Declared last and so destroyed first, while the log and the directory still exist for its
  // closing save.
  std::unique_ptr<PreferenceStore> store_;
};

TEST_F(RunTimeFailureTest, AFullDiskLogsOnceAndTheWritesLandOnceThereIsRoom) {
  // A file size limit makes the next append to the log fail, as a full disk would.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit unlimited{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
  rlimit full = unlimited;
  // Only the soft limit drops, because a process may raise it again up to the untouched hard
  // limit. At the log's present size, the next byte appended is already too many.
  full.rlim_cur = fs::file_size(file_.string() + "-wal");
  // With SIGXFSZ ignored, a write past the limit returns an error. By default the signal would end
  // the test process.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  // An ASSERT that fails in there leaves only that function, so the limit is lifted below in
  // either case.
  expectFailingFramesKeepValues();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
  std::signal(SIGXFSZ, previousHandler);

  // Nothing was set since the failures: the values of both failed frames are still waiting, and
  // this one commit writes them together, taking the count from 1 to 2.
  store_->commit();
  EXPECT_EQ(store_->transactionsCommitted(), 2u);
  store_.reset();
  auto reopened = PreferenceStore::open(file_, log_.fn());
  EXPECT_EQ(reopened->getInt("volume", -1), 2);
  EXPECT_EQ(reopened->getFloat("gamma", -1.0f), 1.5f);
  EXPECT_EQ(log_.lines.size(), 1u);
}

TEST_F(RunTimeFailureTest, ARemovedFileIsMadeAgainHoldingEveryValueOfTheRun) {
  store_->setInt("brightness", 7);
  store_->commit();
  // On Linux an open file can be removed and its handle keeps working, so writes could seem to
  // succeed with nothing left at the path.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file_.string() + suffix);
  store_->setInt("volume", 2);
  store_->commit();
  // A single commit gives both lines, first the failure and then the rebuilt file.
  ASSERT_EQ(log_.lines.size(), 2u) << ::testing::PrintToString(log_.lines);
  EXPECT_NE(log_.lines[0].find("could not save"), std::string::npos) << log_.lines[0];
  EXPECT_NE(log_.lines[1].find("saved every value"), std::string::npos) << log_.lines[1];
  EXPECT_EQ(store_->unsavedCount(), 0u);
  store_.reset();
  // The new file holds what the run wrote before the removal too, not only the last frame.
  auto reopened = PreferenceStore::open(file_, log_.fn());
  // Brightness was committed before the removal and not set again, so it can only come from a
  // rewrite of all held values.
  EXPECT_EQ(reopened->getInt("brightness", -1), 7);
  EXPECT_EQ(reopened->getInt("volume", -1), 2);
}

TEST(RunTimeFailure, ValuesThatFindNoFileAreCountedAsLostUntilThePathWorksAgain) {
  ScratchDir dir;
  const fs::path folder = dir / "saves";
  const fs::path file = folder / "prefs.sqlite";
  LogCapture log;
  auto store = PreferenceStore::open(file, log.fn());
  store->setInt("volume", 1);
  store->commit();
  // The folder goes and a file takes its name: no store can be made there any more.
  fs::remove_all(folder);
  writeBytes(folder, "x");
  store->setInt("volume", 2);
  store->setFloat("gamma", 1.5f);
  store->commit();
  // A second try without new writes. The count below stays at 2, since it counts values and not
  // attempts.
  store->commit();
  EXPECT_EQ(store->unsavedCount(), 2u);
  EXPECT_EQ(store->saveBeforeExit(), 2u);
  ASSERT_FALSE(log.lines.empty());
  // Only the last line is checked, as the number of lines before it is not fixed here.
  EXPECT_NE(log.lines.back().find("2 values of this run could not be saved"), std::string::npos)
      << log.lines.back();

  fs::remove(folder);
  // Makes the folder again, writes both values and returns how many are still unsaved.
  EXPECT_EQ(store->saveBeforeExit(), 0u);
  store.reset();
  auto reopened = PreferenceStore::open(file, log.fn());
  EXPECT_EQ(reopened->getInt("volume", -1), 2);
  EXPECT_EQ(reopened->getFloat("gamma", -1.0f), 1.5f);
}

TEST(RunTimeFailure, AnUnwritableFolderIsReportedByItsRealCause) {
  // Root may write nearly anywhere, but not into /sys; SQLite itself would report "No such
  // file or directory" there.
  if (!fs::is_directory("/sys") || fs::exists("/sys/missions-prefs.sqlite"))
    GTEST_SKIP() << "no /sys to try";
  LogCapture log;
  auto store = PreferenceStore::open("/sys/missions-prefs.sqlite", log.fn());
  ASSERT_EQ(log.lines.size(), 1u);
  // This is the system's text for EACCES.
  EXPECT_NE(log.lines[0].find("(Permission denied)"), std::string::npos) << log.lines[0];
}

TEST(StoreLines, WaitForALogAndThenGoThereInOrder) {
  ScratchDir dir;
  const fs::path file = dir / "prefs.sqlite";
  writeBytes(file, "not a database at all, just text");
  // An empty function as the log: the line about the moved file has no place to go yet and is held
  // by the store.
  auto store = PreferenceStore::open(file, {});
  std::vector<std::string> lines;
  store->setLog([&lines](const std::string& line) { lines.push_back(line); });
  // The held line has to arrive during setLog itself, since nothing else is called before this
  // check.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("moved it to"), std::string::npos) << lines[0];
}

}  // namespace
