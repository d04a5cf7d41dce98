// The demo program through the real headless backend, as the games are tested: a script in,
// a transcript and PNG captures out, the exit status checked.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/canvas.h"
#include "platform/png.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

struct Outcome {
  int status = -1;
  std::string transcript;
  fs::path out;
};

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("platform_e2e_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Runs `program` with `script`, its transcript and captures going to `out` (a path below the
  // test's folder).
  Outcome RunDemo(const std::string& script, const std::string& program = PLATFORM_DEMO,
                  const std::string& out = "out") {
    std::ofstream(dir_ / "run.txt") << script;
    const std::string cmd = "cd '" + dir_.string() +
                            "' && ARCADE_BACKEND=headless ARCADE_SCRIPT=run.txt ARCADE_OUT='" + out + "' '" +
                            program + "' > log.txt 2>&1";
    const int raw = std::system(cmd.c_str());
    Outcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = dir_ / out;
    o.transcript = Slurp(o.out / "transcript.txt");
    return o;
  }
  std::string Log() const { return Slurp(dir_ / "log.txt"); }
  // Only a plain file is read: a transcript made a link to /dev/full would never end.
  static std::string Slurp(const fs::path& p) {
    if (!fs::is_regular_file(p)) return {};
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

// The transcript's lines without their time stamps.
std::vector<std::string> Events(const std::string& transcript) {
  std::vector<std::string> v;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);) v.push_back(line.substr(line.find(' ') + 1));
  return v;
}

TEST_F(EndToEnd, ScriptInTranscriptAndCapturesOut) {
  const Outcome o = RunDemo(
      "clock 4294967000\n"
      "wall 1700000000\n"
      "0 move 40 50\n"
      "+100 click 40 50\n"
      "+100 capture clicked.png\n"
      "+0 capture frame.png frame\n"
      "+50 press Return\n"
      "+10 answer OK\n"
      "+50 menu 40005\n"
      "+10 type あいうえお\n"
      "+10 answer OK\n"
      "+10 answer OK\n"
      "+100 close\n");
  EXPECT_EQ(o.status, 7);
  const std::vector<std::string> want = {
      "start program=\"demo\" clock=4294967000 wall=1700000000",
      "window title=\"デモ\" canvas=160x120 menu",
      "capture file=\"clicked.png\" size=160x120",
      "capture file=\"frame.png\" size=160x140",
      "box caption=\"挨拶\" text=\"こんにちは\\n世界\" buttons=\"OK\"",
      "answer \"OK\"",
      "closed box caption=\"挨拶\" result=1",
      "dialog caption=\"名前\" text=\"名前を入力してください\" buttons=\"OK\"",
      "answer \"OK\"",
      "closed dialog caption=\"名前\" result=1",
      "box caption=\"名前\" text=\"result 1 bytes 82A082A282A482A6\" buttons=\"OK\"",
      "answer \"OK\"",
      "closed box caption=\"名前\" result=1",
      "window-closed title=\"デモ\"",
      "end exit code=7",
  };
  EXPECT_EQ(Events(o.transcript), want) << o.transcript;

  auto clicked = ReadPng((o.out / "clicked.png").string());
  ASSERT_TRUE(clicked);
  EXPECT_EQ(clicked->width, 160);
  EXPECT_EQ(PixelAt(clicked->View(), 40, 50), MakeRgb(255, 0, 0));
  EXPECT_EQ(PixelAt(clicked->View(), 50, 50), MakeRgb(255, 255, 255));
  int dark = 0;  // the text "あいう ABC" drawn at y 60
  for (int y = 60; y < 76; ++y)
    for (int x = 10; x < 100; ++x) dark += PixelAt(clicked->View(), x, y) == 0;
  EXPECT_GT(dark, 30);
  auto frame = ReadPng((o.out / "frame.png").string());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->height, 140);  // the menu bar above the canvas
  EXPECT_EQ(PixelAt(frame->View(), 40, 70), MakeRgb(255, 0, 0));
}

TEST_F(EndToEnd, ExitFromInsideAHandlerAndTracedTexts) {
  const Outcome o = RunDemo("trace-text\n40 press X\n");
  EXPECT_EQ(o.status, 1);
  const auto events = Events(o.transcript);
  EXPECT_EQ(events.back(), "end exit code=1");
  // The texts the program drew, in order, with their place, font height and colour; the layer's
  // own chrome is not listed.
  EXPECT_EQ(events[2], "text x=10 y=60 height=16 color=000000 \"あいう ABC\"");
  EXPECT_EQ(events[3], "text x=2 y=2 height=16 color=000080 \"TICK 1\"");
}

TEST_F(EndToEnd, RunEndsAtTheScriptsEndLine) {
  const Outcome o = RunDemo("500 end\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(Events(o.transcript).back(), "end script");
  EXPECT_EQ(o.transcript.substr(o.transcript.rfind('\n', o.transcript.size() - 2) + 1), "500 end script\n");
}

TEST_F(EndToEnd, WaitingWithNothingLeftEndsAsStalled) {
  const Outcome o = RunDemo("grace 10\n20 press Return\n");
  EXPECT_EQ(o.status, 125);
  EXPECT_NE(o.transcript.find("end stalled"), std::string::npos) << o.transcript;
  EXPECT_NE(o.transcript.find("a box or dialog is open"), std::string::npos);
}

TEST_F(EndToEnd, ARunThatNeverEndsIsCutAtTheLimit) {
  const Outcome o = RunDemo("limit 2000\n0 move 1 1\n");
  EXPECT_EQ(o.status, 124);
  EXPECT_NE(o.transcript.find("2000 end limit"), std::string::npos) << o.transcript;
}

TEST_F(EndToEnd, AnsweringAButtonThatIsNotThereIsAScriptError) {
  const Outcome o = RunDemo("0 press Return\n+10 answer Cancel\n");
  EXPECT_EQ(o.status, 3);
  EXPECT_NE(o.transcript.find("end script-error"), std::string::npos) << o.transcript;
}

TEST_F(EndToEnd, ABadScriptLineStopsBeforeTheProgramStarts) {
  const Outcome o = RunDemo("0 jump 1 1\n");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(Log().find("script line 1: unknown command"), std::string::npos) << Log();
}

TEST_F(EndToEnd, AnOutFolderThatDoesNotExistIsMade) {
  const Outcome o = RunDemo("100 capture shot.png\n+10 end\n", PLATFORM_DEMO, "new/deeper/out");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(Events(o.transcript).back(), "end script");
  EXPECT_TRUE(fs::exists(o.out / "shot.png"));
}

// A run that cannot be recorded ends with its own status, never as a run that passed.
TEST_F(EndToEnd, ARunThatCannotBeRecordedEndsUnrecorded) {
  std::ofstream(dir_ / "plain") << "a file, not a folder";
  Outcome o = RunDemo("100 end\n", PLATFORM_DEMO, "plain/out");
  EXPECT_EQ(o.status, 4);
  EXPECT_NE(Log().find("cannot make the folder plain/out"), std::string::npos) << Log();

  fs::create_directories(dir_ / "full");
  fs::create_symlink("/dev/full", dir_ / "full" / "transcript.txt");
  o = RunDemo("100 end\n", PLATFORM_DEMO, "full");
  EXPECT_EQ(o.status, 4);
  EXPECT_NE(Log().find("cannot write full/transcript.txt"), std::string::npos) << Log();

  fs::create_directories(dir_ / "out" / "taken.png");  // a folder where the capture would go
  o = RunDemo("100 capture taken.png\n+10 end\n");
  EXPECT_EQ(o.status, 4);
  const auto events = Events(o.transcript);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "capture file=\"taken.png\" size=160x120 failed");
  EXPECT_EQ(events.back(), "end unrecorded \"cannot write the capture out/taken.png\"");
}

// The frame demo as burrin and Vantor use the layer: a resizable window, accelerators on typed
// characters with Alt, a button mnemonic, a close box that is not Esc, the bar taken away and
// put back, the program's cursor.
TEST_F(EndToEnd, ResizeAcceleratorsMnemonicCloseBoxAndBar) {
  const Outcome o = RunDemo(
      "0 move 50 50\n"
      "+13 resize 400 300\n"          // larger: white margins right and below
      "+10 capture wide.png frame\n"
      "+10 resize 50 50\n"            // kept to the minimum client
      "+10 down LMenu\n+0 press Slash\n+0 type /\n+0 up LMenu\n"  // Alt + "/"
      "+10 down LMenu\n+0 type ?\n+0 up LMenu\n"                   // Alt + "?"
      "+10 type ab\n"                                               // no edit: the window's
      "+12 press N\n"
      "+10 type たろう\n+10 press Escape\n"                         // Esc does nothing
      "+10 down LMenu\n+0 press S\n+0 up LMenu\n"                  // Alt+S: 送信(&S)
      "+10 answer OK\n"
      "+10 press N\n+10 type x\n+10 answer close\n+10 answer OK\n"
      "+10 press M\n+10 capture bare.png frame\n+10 press M\n"
      "+12 press P\n+10 answer OK\n"
      "+10 move 50 -5\n"                                            // over the bar
      "+10 menu 105\n",
      PLATFORM_FRAME_DEMO);
  EXPECT_EQ(o.status, 7) << o.transcript;
  std::vector<std::string> events = Events(o.transcript);
  const std::vector<std::string> want = {
      "start program=\"frame-demo\" clock=0 wall=1000000000",
      "window title=\"枠デモ\" canvas=240x180 menu resizable",
      "cursor program",
      "resize client=400x300",
      "capture file=\"wide.png\" size=400x320",
      "resize client=200x150",
      "dialog caption=\"名前入力\" text=\"\" buttons=\"送信(S)\"",
      "cursor arrow",
      "closed dialog caption=\"名前入力\" result=0",
      "box caption=\"名前\" text=\"name 82BD82EB82A4 by button\" buttons=\"OK\"",
      "answer \"OK\"",
      "closed box caption=\"名前\" result=1",
      "cursor program",
      "dialog caption=\"名前入力\" text=\"\" buttons=\"送信(S)\"",
      "cursor arrow",
      "answer \"close\"",
      "closed dialog caption=\"名前入力\" result=0",
      "box caption=\"名前\" text=\"name 78 by close\" buttons=\"OK\"",
      "answer \"OK\"",
      "closed box caption=\"名前\" result=1",
      "cursor program",
      "menubar off",
      "capture file=\"bare.png\" size=200x150",
      "menubar on",
      // One paint per timer message, one for the window's start and one for each resize.
      "box caption=\"数\" text=\"timers 7 paints 10 commands 2 typed ab\" buttons=\"OK\"",
      "cursor arrow",
      "answer \"OK\"",
      "closed box caption=\"数\" result=1",
      "cursor program",
      "cursor arrow",
      "window-closed title=\"枠デモ\"",
      "end exit code=7",
  };
  EXPECT_EQ(events, want) << o.transcript;

  auto wide = ReadPng((o.out / "wide.png").string());
  ASSERT_TRUE(wide);
  EXPECT_EQ(PixelAt(wide->View(), 100, 20 + 100), MakeRgb(90, 160, 220));  // the picture, 1:1
  EXPECT_EQ(PixelAt(wide->View(), 239, 20 + 179), MakeRgb(90, 160, 220));
  EXPECT_EQ(PixelAt(wide->View(), 240, 20 + 100), MakeRgb(255, 255, 255));  // the margins
  EXPECT_EQ(PixelAt(wide->View(), 100, 20 + 180), MakeRgb(255, 255, 255));
  EXPECT_EQ(PixelAt(wide->View(), 399, 319), MakeRgb(255, 255, 255));
  EXPECT_NE(PixelAt(wide->View(), 399, 5), MakeRgb(255, 255, 255));  // the bar across the window
  auto bare = ReadPng((o.out / "bare.png").string());
  ASSERT_TRUE(bare);
  EXPECT_EQ(PixelAt(bare->View(), 100, 5), MakeRgb(90, 160, 220));  // no bar above the picture
}

}  // namespace
