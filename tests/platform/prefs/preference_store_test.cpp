// Reads, writes, commits and reopening of a file-backed store.

#include "platform/prefs/preference_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "prefs_test_support.h"

namespace {

using platform::PreferenceStore;
using platform::PreferenceWrite;
using prefs_test::LogCapture;
using prefs_test::ScratchDir;

// Stores opened in one test share a path and a log, so a reopened store reads what the one before
// it left. A store held by the test body is closed before TearDown runs, so lines logged while
// closing are checked as well.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<PreferenceStore> open() { return PreferenceStore::open(file_, log_.fn()); }
  // The old store has to go first: closing it saves its pending writes and lets go of the file.
  // Assigning open() directly would open the second store while the first is still alive.
  void reopen(std::unique_ptr<PreferenceStore>& store) {
    store.reset();
    store = open();
  }
  // Every case here works on a sound file: any log line is a fault.
  void TearDown() override { EXPECT_EQ(log_.lines, std::vector<std::string>{}); }

  ScratchDir dir_;
  std::filesystem::path file_ = dir_ / "prefs.sqlite";
  LogCapture log_;
};

// Checks the same values at three stages: still pending, committed, and read back from the file by
// a new store.
TEST_F(PreferenceStoreTest, IntsAndFloatsRoundTripBitExactlyAcrossReopen) {
  const int ints[] = {0, 1, -1, 42, INT_MIN, INT_MAX};
  const std::uint32_t floatBits[] = {
      0x00000000,  // +0
      0x80000000,  // -0
      0x00000001,  // smallest subnormal
      0x7f7fffff,  // largest finite
      0xff7fffff,  // lowest finite
      0x7f800000,  // +inf
      0xff800000,  // -inf
      0x7fc00123,  // quiet NaN with a payload
      0x7f800001,  // signalling NaN
      0xffffffff,  // negative NaN, all payload bits
      0x3dcccccd,  // 0.1f, which no double spells exactly
  };
  auto store = open();
  for (std::size_t i = 0; i < std::size(ints); ++i) {
    store->setInt("int/" + std::to_string(i), ints[i]);
  }
  for (std::size_t i = 0; i < std::size(floatBits); ++i) {
    store->setFloat("float/" + std::to_string(i), std::bit_cast<float>(floatBits[i]));
  }
  const auto expectAll = [&](const char* when) {
    for (std::size_t i = 0; i < std::size(ints); ++i) {
      // The default 7777 is none of the stored values, so a lost key cannot pass for a hit.
      EXPECT_EQ(store->getInt("int/" + std::to_string(i), 7777), ints[i]) << when << " #" << i;
    }
    for (std::size_t i = 0; i < std::size(floatBits); ++i) {
      const float read = store->getFloat("float/" + std::to_string(i), 7777.0f);
      // Compared as bits, because as floats a NaN differs even from itself and -0 equals +0.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(read), floatBits[i]) << when << " #" << i;
    }
  };
  expectAll("before commit");
  store->commit();
  expectAll("after commit");
  reopen(store);
  expectAll("after reopen");
}

TEST_F(PreferenceStoreTest, AKeyOfTheOtherTypeGivesTheDefault) {
  auto store = open();
  store->setInt("count", 3);
  store->setFloat("ratio", 0.5f);
  store->setInt("retyped", 3);
  store->setFloat("retyped", 3.0f);  // replaces both value and type
  store->commit();
  // The first pass asks the store that made the writes. The reopen at the end of the loop makes
  // the second pass ask one that has only the file.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "in memory" : "after reopen");
    EXPECT_EQ(store->getFloat("count", -1.5f), -1.5f);
    EXPECT_EQ(store->getInt("ratio", -2), -2);
    // The later setFloat took over the key, so its earlier int 3 is gone and the default comes
    // back.
    EXPECT_EQ(store->getInt("retyped", -2), -2);
    EXPECT_EQ(store->getFloat("retyped", -1.5f), 3.0f);
    // hasKey ignores the type: the key exists although the getter of the other type answers with
    // its default.
    EXPECT_TRUE(store->hasKey("count"));
    EXPECT_TRUE(store->hasKey("ratio"));
    EXPECT_FALSE(store->hasKey("missing"));
    EXPECT_EQ(store->getInt("missing", 9), 9);
    EXPECT_EQ(store->getFloat("missing", 9.5f), 9.5f);
    reopen(store);
  }
}

// Write syscalls of this process so far; nullopt where /proc does not say.
std::optional<std::uint64_t> writeSyscalls() {
  // The file holds pairs such as "syscw: 12", and the colon is part of the name as read. Where it
  // cannot be opened, the first read fails and the loop is skipped.
  std::ifstream io("/proc/self/io");
  std::string name;
  std::uint64_t value = 0;
  while (io >> name >> value) {
    if (name == "syscw:") return value;
  }
  return std::nullopt;
}

TEST_F(PreferenceStoreTest, RewritingTheHeldValueCostsNoTransactionAndNoDiskWrite) {
  // A NaN never equals itself, so a comparison by == would take each rewrite of it for a change.
  // It has to be recognised by its bits.
  const float nan = std::bit_cast<float>(0x7fc00042u);
  auto store = open();
  store->setInt("volume", 7);
  store->setFloat("gamma", 2.2f);
  store->setFloat("zero", 0.0f);
  store->setFloat("nan", nan);
  store->commit();
  ASSERT_EQ(store->transactionsCommitted(), 1u);

  int reported = 0;
  // Set only after the first commit, so the four writes above are not counted.
  store->setWriteObserver([&](const PreferenceWrite&) { ++reported; });
  const std::string fileBefore = prefs_test::readBytes(file_);
  const std::string walBefore = prefs_test::readBytes(file_.string() + "-wal");
  // Taken last before the rewrites, and its partner right after them, so that only the store's own
  // calls lie between the two. Output added in between would count as well.
  const auto writesBefore = writeSyscalls();
  store->setInt("volume", 7);
  store->setFloat("gamma", 2.2f);
  store->setFloat("nan", nan);
  store->commit();
  store->commit();  // nothing collected at all
  const auto writesAfter = writeSyscalls();

  EXPECT_EQ(store->transactionsCommitted(), 1u);
  EXPECT_EQ(reported, 0);
  // Where /proc gives no count both sides are nullopt and equal, and the byte comparisons below
  // carry the test.
  EXPECT_EQ(writesAfter, writesBefore);
  EXPECT_EQ(prefs_test::readBytes(file_), fileBefore);
  EXPECT_EQ(prefs_test::readBytes(file_.string() + "-wal"), walBefore);

  // Equal as numbers but not as stored values: both are real changes.
  store->setFloat("zero", -0.0f);
  // The key holds the int 7, so the same number as a float changes its type. With the sign change
  // of zero that makes two reports, and one transaction for both.
  store->setFloat("volume", 7.0f);
  EXPECT_EQ(reported, 2);
  store->commit();
  EXPECT_EQ(store->transactionsCommitted(), 2u);
}

TEST_F(PreferenceStoreTest, TheFileUsesAWriteAheadLog) {
  auto store = open();
  store->setInt("volume", 1);
  store->commit();
  // Asked by file name and not through the store. SQLite records this mode in the database file,
  // so other connections see it too.
  EXPECT_EQ(prefs_test::queryText(file_, "PRAGMA journal_mode"), "wal");
}

TEST_F(PreferenceStoreTest, AFrameOfManyWritesIsOneTransaction) {
  auto store = open();
  for (int i = 0; i < 50; ++i) store->setInt("key/" + std::to_string(i), i);
  // The second write to this key in the frame. It replaces the pending 0, and 100 is what reaches
  // the file.
  store->setInt("key/0", 100);
  store->commit();
  EXPECT_EQ(store->transactionsCommitted(), 1u);
  reopen(store);
  EXPECT_EQ(store->getInt("key/0", -1), 100);
  EXPECT_EQ(store->getInt("key/49", -1), 49);
}

// The frame runs on a store that already has a = 1 and b = 2 on disk. Expected lists every key
// that may be left, so a missing name means the key must be gone.
struct DeleteAllCase {
  const char* name;
  std::function<void(PreferenceStore&)> frame;
  std::map<std::string, int> expected;
};

void PrintTo(const DeleteAllCase& frame, std::ostream* out) { *out << frame.name; }

// The parameter comes through WithParamInterface because the fixture already derives from Test,
// and TestWithParam would add a second Test base.
class DeleteAllTest : public PreferenceStoreTest,
                      public ::testing::WithParamInterface<DeleteAllCase> {};

TEST_P(DeleteAllTest, LeavesOnlyWhatTheFrameWroteAfterIt) {
  // Holds each key that any case or the setup writes, so a leftover is found even when the case
  // expects nothing. A new key in a case has to be added here.
  const char* const knownKeys[] = {"a", "b", "c", "d", "e"};
  const auto expectKeys = [&](const PreferenceStore& store, const char* when) {
    for (const char* key : knownKeys) {
      const auto it = GetParam().expected.find(key);
      EXPECT_EQ(store.hasKey(key), it != GetParam().expected.end()) << when << " " << key;
      if (it != GetParam().expected.end()) {
        EXPECT_EQ(store.getInt(key, -1), it->second) << when;
      }
    }
  };
  auto store = open();
  store->setInt("a", 1);
  store->setInt("b", 2);
  store->commit();

  GetParam().frame(*store);
  expectKeys(*store, "in the frame");
  store->commit();
  // One transaction for the setup and one for the frame, even if the frame deletes twice.
  EXPECT_EQ(store->transactionsCommitted(), 2u);
  reopen(store);
  expectKeys(*store, "after reopen");
}

INSTANTIATE_TEST_SUITE_P(
    Frames, DeleteAllTest,
    ::testing::Values(DeleteAllCase{"Alone", [](PreferenceStore& s) { s.deleteAll(); }, {}},
                      DeleteAllCase{"DropsKeysSetEarlierInTheFrame",
                                    [](PreferenceStore& s) {
                                      // A key that is only pending and a new value for a committed
                                      // key: the deletion has to drop both, not just what the file
                                      // holds.
                                      s.setInt("c", 3);
                                      s.setInt("a", 10);
                                      s.deleteAll();
                                    },
                                    {}},
                      DeleteAllCase{"KeepsKeysSetAfterIt",
                                    [](PreferenceStore& s) {
                                      s.deleteAll();
                                      s.setInt("c", 3);
                                    },
                                    {{"c", 3}}},
                      DeleteAllCase{"KeepsAKeySetBackToItsOldValue",
                                    [](PreferenceStore& s) {
                                      // The value equals what the file held before the deletion.
                                      // If the write were skipped as unchanged, the key would be
                                      // missing after the reopen.
                                      s.deleteAll();
                                      s.setInt("a", 1);
                                    },
                                    {{"a", 1}}},
                      DeleteAllCase{"TwiceInOneFrame",
                                    [](PreferenceStore& s) {
                                      // c goes with the first deletion along with a and b, d goes
                                      // with the second, and only e = 5 is left.
                                      s.setInt("c", 3);
                                      s.deleteAll();
                                      s.setInt("d", 4);
                                      s.deleteAll();
                                      s.setInt("e", 5);
                                    },
                                    {{"e", 5}}}),
    [](const ::testing::TestParamInfo<DeleteAllCase>& info) { return info.param.name; });

std::string describe(const PreferenceWrite& write) {
  switch (write.kind) {
    case PreferenceWrite::Kind::Int:
      return "int " + write.key + "=" + std::to_string(write.intValue);
    case PreferenceWrite::Kind::Float:
      return "float " + write.key + "=" + std::to_string(write.floatValue);
    case PreferenceWrite::Kind::DeleteAll:
      // The key is appended so that a report with a key in it would no longer match the plain
      // "delete all" the test expects.
      return "delete all" + write.key;
  }
  // Reached only if kind holds none of the three values above.
  return "?";
}

// Nine calls change or repeat something, and five of them are effective. Repeats are dropped
// whether the held value is still pending, like the second volume = 3, or already committed, like
// the gamma after the first commit.
TEST_F(PreferenceStoreTest, TheObserverSeesEachEffectiveWriteOnceInOrder) {
  auto store = open();
  std::vector<std::string> seen;
  store->setWriteObserver([&](const PreferenceWrite& write) {
    seen.push_back(describe(write));
    // Reported as made: the store already answers with the new state.
    if (write.kind == PreferenceWrite::Kind::Int) {
      // The observer calls back into the store, so the new value has to be in place before the
      // report is made.
      EXPECT_EQ(store->getInt(write.key, -1), write.intValue);
    }
    if (write.kind == PreferenceWrite::Kind::DeleteAll) {
      EXPECT_FALSE(store->hasKey("volume"));
    }
  });
  store->deleteAll();  // empty store: nothing to delete
  store->setInt("volume", 3);
  store->setInt("volume", 3);
  store->setFloat("gamma", 1.5f);
  store->setInt("volume", 4);
  store->commit();
  store->setFloat("gamma", 1.5f);
  store->deleteAll();
  store->deleteAll();
  // The same value as before, but the deletion removed the key, so this is a real write and is
  // reported again.
  store->setFloat("gamma", 1.5f);
  store->commit();

  // std::to_string prints floats with six decimals, hence 1.500000.
  EXPECT_EQ(seen, (std::vector<std::string>{"int volume=3", "float gamma=1.500000", "int volume=4",
                                            "delete all", "float gamma=1.500000"}));
}

// With no key held, the deletion is not even kept for the commit, so no transaction is made.
TEST_F(PreferenceStoreTest, DeleteAllOnAnEmptyStoreTouchesNothing) {
  auto store = open();
  store->deleteAll();
  store->commit();
  EXPECT_EQ(store->transactionsCommitted(), 0u);
}

// Some of these keys would end or change a statement if they were pasted into SQL text, others are
// wildcards in LIKE. All must come back as plain names.
TEST_F(PreferenceStoreTest, KeysWithQuotesAndSqlAreStoredVerbatim) {
  const std::vector<std::string> keys = {
      "it's",
      "say \"hi\"",
      "a;b",
      "x'); DROP TABLE prefs; --",
      "' OR '1'='1",
      "Robert'); DELETE FROM prefs WHERE ('1'='1",
      "%",
      "_",
      "",
      "tab\there\nnewline",
      "unicode \xe2\x9c\x93",
      "nul",
      std::string("nul\0byte", 8),
  };
  auto store = open();
  // Each key stores its own index, so two keys that fall together show up. If the last one were
  // cut at its NUL byte it would become "nul" and overwrite that key's 11 with 12.
  for (std::size_t i = 0; i < keys.size(); ++i) store->setInt(keys[i], static_cast<int>(i));
  store->commit();
  reopen(store);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(store->getInt(keys[i], -1), static_cast<int>(i)) << "key #" << i;
  }
  // This name has a backslash and a zero as characters where the stored key has one NUL byte, so
  // it must count as a different key.
  EXPECT_FALSE(store->hasKey("nul\\0byte"));
}

TEST_F(PreferenceStoreTest, ClosingTheStoreSavesTheLastFrame) {
  auto store = open();
  store->setInt("volume", 8);
  // No commit was made: the value is still pending when the store is destroyed, and closing has to
  // write it.
  reopen(store);
  EXPECT_EQ(store->getInt("volume", -1), 8);
}

TEST_F(PreferenceStoreTest, OpenCreatesTheMissingDirectory) {
  // Neither a nor b exists yet, so more than one level has to be created.
  const auto nested = dir_ / "a" / "b" / "prefs.sqlite";
  {
    auto store = PreferenceStore::open(nested, log_.fn());
    EXPECT_EQ(store->file(), nested);
    store->setInt("volume", 2);
    store->commit();
    EXPECT_EQ(store->transactionsCommitted(), 1u);
  }
  EXPECT_EQ(PreferenceStore::open(nested, log_.fn())->getInt("volume", -1), 2);
}

// A rewrite of the held value costs no transaction here either, so two commits count as one. The
// store has no path, and file() returns an empty one.
TEST(InMemoryPreferenceStoreTest, BehavesLikeAFileBackedStoreWithoutAFile) {
  auto store = PreferenceStore::inMemory();
  EXPECT_TRUE(store->file().empty());
  store->setInt("volume", 3);
  store->setFloat("gamma", 2.0f);
  EXPECT_EQ(store->getInt("volume", -1), 3);
  store->commit();
  store->setInt("volume", 3);
  store->commit();
  EXPECT_EQ(store->transactionsCommitted(), 1u);
  store->deleteAll();
  EXPECT_FALSE(store->hasKey("gamma"));
}

}  // namespace
