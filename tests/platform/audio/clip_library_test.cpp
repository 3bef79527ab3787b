// Clip names to sound files: which names may lead to a file, which file a name finds, and
// files that are refused before they are read.

#include "platform/audio/clip_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "sound_bytes.h"

using namespace platform;

namespace {

// A folder for one test, removed with it. The process id and the test's name keep parallel runs
// apart. Make it inside a running test: outside one, current_test_info() is null.
struct TempFolder {
  std::filesystem::path root;
  TempFolder() {
    root = std::filesystem::temp_directory_path() /
           ("missions-clips-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left after ending without its
    // destructor.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "sounds");
  }
  ~TempFolder() { std::filesystem::remove_all(root); }
  void write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories((root / relative).parent_path());
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // write returns.
    std::ofstream(root / relative, std::ios::binary) << bytes;
  }
};

}  // namespace

TEST(ClipLibrary, NamesThatCouldLeaveTheSoundsFolderAreRefusedBeforeAnyFileIsTouched) {
  struct Case {
    const char* name;
    bool safe;
  };
  // Spaces, capitals, dots within a name and single slashes between parts are accepted. Empty
  // parts, parts that start with a dot, a leading slash, backslashes and colons are not.
  const Case cases[] = {
      {"pickup", true},       {"voices/npc_alert_1", true},
      {"Step 2-b.wav", true}, {"", false},
      {"../content", false},  {"voices/../../x", false},
      {"/etc/passwd", false}, {"voices//alert", false},
      {"voices/", false},     {".hidden", false},
      {"a\\b", false},        {"a:b", false},
      {"./pickup", false},    {"voices/..", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_EQ(ClipLibrary::isSafeName(c.name, &why), c.safe) << why;
    if (!c.safe) {
      // rfind from position 0 can match only at the start, so this tests for a prefix.
      EXPECT_EQ(why.rfind("is refused as a clip name: ", 0), 0u) << why;
    }
  }
  // Each character is allowed, so only the length can be the ground for refusal. The null pointer
  // shows that the reason is optional.
  EXPECT_FALSE(ClipLibrary::isSafeName(std::string(201, 'a'), nullptr));
}

TEST(ClipLibrary, ANameFindsItsOggBeforeItsWavAndAnExtensionNamesTheFileExactly) {
  TempFolder t;
  // Text under an .ogg name, beside a WAV that would play: falling back to the WAV would make the
  // clip playable and fail the test.
  t.write("sounds/both.ogg", "not really an ogg");
  t.write("sounds/both.wav", sound_bytes::toneWav(0.5));
  t.write("sounds/voices/line.wav", sound_bytes::toneWav(0.2));
  ClipLibrary clips;
  clips.setFolder(t.root / "sounds");
  // The .ogg is taken first, and it is broken: the clip has no sound rather than the WAV's.
  const ClipFile& both = clips.find("both");
  EXPECT_FALSE(both.playable());
  EXPECT_EQ(both.problem,
            (t.root / "sounds/both.ogg").string() + " is neither a WAV nor an Ogg Vorbis file");
  const ClipFile& wav = clips.find("both.wav");
  ASSERT_TRUE(wav.playable()) << wav.problem;
  EXPECT_DOUBLE_EQ(wav.info.seconds(), 0.5);
  const ClipFile& line = clips.find("voices/line");
  ASSERT_TRUE(line.playable()) << line.problem;
  EXPECT_DOUBLE_EQ(line.info.seconds(), 0.2);
  EXPECT_EQ(clips.find("none").problem, "has no file in " + (t.root / "sounds").string() +
                                            " (looked for none.ogg or none.wav)");
}

TEST(ClipLibrary, ALinkOutOfTheFolderAHugeFileAndAPipeAreNotRead) {
  TempFolder t;
  t.write("outside.wav", sound_bytes::toneWav(0.5));
  // The target lies beside the sounds folder, not in it, although the link itself is inside.
  std::filesystem::create_symlink(t.root / "outside.wav", t.root / "sounds/escape.wav");
  t.write("sounds/inside_target.wav", sound_bytes::toneWav(0.5));
  // A relative target is resolved from the folder that holds the link, so this one stays inside.
  std::filesystem::create_symlink("inside_target.wav", t.root / "sounds/inside.wav");
  {
    // A gigabyte that takes no disk: a sparse file.
    std::ofstream big(t.root / "sounds/huge.wav", std::ios::binary);
    big << "RIFF";
  }
  // The block above has closed the stream, so its four bytes are on file before the size is set. 1
  // << 30 is 1 GiB, 32 times the limit in the message.
  std::filesystem::resize_file(t.root / "sounds/huge.wav", std::uintmax_t{1} << 30);
  // Opening a pipe to read normally waits for a writer, and none comes here, so a library that
  // opened it would hang the test.
  ASSERT_EQ(::mkfifo((t.root / "sounds/pipe.wav").c_str(), 0600), 0);

  ClipLibrary clips;
  clips.setFolder(t.root / "sounds");
  const std::string sounds = (t.root / "sounds").string();
  // The message gives the target with its links resolved, hence canonical(): the temporary folder
  // may itself be reached through a link. The path of the clip stays as it was set.
  EXPECT_EQ(clips.find("escape").problem,
            sounds + "/escape.wav leads out of the sounds folder (to " +
                (std::filesystem::canonical(t.root) / "outside.wav").string() +
                "); a link is followed only to a file inside it");
  EXPECT_TRUE(clips.find("inside").playable()) << clips.find("inside").problem;
  EXPECT_EQ(clips.find("huge").problem,
            sounds + "/huge.wav is larger than the 32 MiB a file of the game may have");
  EXPECT_EQ(clips.find("pipe").problem, sounds + "/pipe.wav is a pipe, not a regular file");
}
