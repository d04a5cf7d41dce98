// The name dialog and the ranking screens over score-file states, in-process on the headless
// backend: the first result ever, a middle place, fewer than five results, an equal score,
// Cancel by Esc and by the close box, Enter at once (an empty name), a name too long for the
// file, and a save that fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <ostream>
#include <string>

#include "lumaro/kit.h"
#include "pictures.h"
#include "platform/encoding.h"
#include "platform/system.h"
#include "ranking.h"

namespace lumaro {
namespace {

namespace fs = std::filesystem;

struct RankingCase {
  const char* name;
  const char* stored;  // score.dat before, or null for none
  std::int32_t score;
  std::string answer;  // script lines once the dialog is open (times from 1000 on)
  std::string file;    // score.dat after (CP932)
  std::vector<std::string> texts;  // the place line and the five lines, as drawn
};
void PrintTo(const RankingCase& s, std::ostream* os) { *os << s.name; }


std::string Cp932(const std::string& utf8) { return platform::Utf8ToCp932(utf8); }

// A scratch folder as the working directory, with the pictures under image/.
class RankingRun : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : name) ch = ch == '/' ? '_' : ch;
    dir_ = fs::temp_directory_path() / ("lumaro_ranking_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::create_directory_symlink(LUMARO_IMAGES, dir_ / "image");
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  // Runs the dialog with the script and returns the transcript.
  std::string RunDialog(const std::string& script, std::int32_t score) {
    std::ofstream(dir_ / "script.txt") << "trace-text\n" << script << "\n20000 end\n";
    ::setenv("ARCADE_BACKEND", "headless", 1);
    ::setenv("ARCADE_SCRIPT", (dir_ / "script.txt").c_str(), 1);
    ::setenv("ARCADE_OUT", (dir_ / "out").c_str(), 1);
    platform::Run({.name = "lumaro_ranking_test"}, [&](platform::System& system) {
      kit::Kit kit(system);
      EXPECT_EQ(kit.KitInit(), 0);
      Pictures pictures(kit);
      RankingDialog(kit, pictures, score);
      kit.KitEnd();
      return 0;
    });
    std::ifstream in(dir_ / "out" / "transcript.txt");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  static std::vector<std::string> Texts(const std::string& transcript) {
    std::vector<std::string> out;
    std::istringstream in(transcript);
    for (std::string line; std::getline(in, line);) {
      const auto at = line.find(" text ");
      if (at != std::string::npos) out.push_back(line.substr(at + 1));
    }
    return out;
  }

  fs::path dir_, old_;
};

class Ranking : public RankingRun, public ::testing::WithParamInterface<RankingCase> {};

std::string Text(int y, const std::string& s) {
  return "text x=" + std::string(y == 0 ? "0" : "50") + " y=" + std::to_string(y) + " height=48 color=ffffff \"" + s + "\"";
}
std::vector<std::string> Lines(const std::string& place, const std::vector<std::string>& five) {
  std::vector<std::string> t{Text(0, place)};
  for (std::size_t i = 0; i < five.size(); ++i) t.push_back(Text(70 + 70 * static_cast<int>(i), five[i] + "\\n"));
  return t;
}

TEST_P(Ranking, RecordsAndShowsTheResultAsTheFileStands) {
  const RankingCase& c = GetParam();
  if (c.stored) std::ofstream(dir_ / "score.dat", std::ios::binary) << c.stored;
  const std::string transcript = RunDialog(c.answer, c.score);
  EXPECT_NE(transcript.find("dialog caption=\"ランキング登録\" text=\"ランキング登録です　　　　　　名前を入れてください\" buttons=\"OK\""),
            std::string::npos)
      << transcript;
  EXPECT_EQ(Texts(transcript), c.texts) << transcript;
  std::ifstream in(dir_ / "score.dat", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.file);
}

const std::vector<std::string> kEmptyFour{"2位 :0点", "3位 :0点", "4位 :0点", "5位 :0点"};

INSTANTIATE_TEST_SUITE_P(
    ScoreFiles, Ranking,
    ::testing::Values(
        RankingCase{"FirstEver", nullptr, 500, "1000 type AAA\n1100 answer OK\n3000 press Return\n", "500,AAA\r\n",
                    Lines("1人中1番です", {"1位 AAA:500点", "2位 :0点", "3位 :0点", "4位 :0点", "5位 :0点"})},
        RankingCase{"EmptyFile", "", 500, "1000 type AAA\n1100 answer OK\n3000 press Return\n", "500,AAA\r\n",
                    Lines("1人中1番です", {"1位 AAA:500点", "2位 :0点", "3位 :0点", "4位 :0点", "5位 :0点"})},
        RankingCase{"MiddlePlace", "900,X\r\n400,Y\r\n100,Z\r\n", 500, "1000 type のびた\n1100 answer OK\n3000 press Return\n",
                    "900,X\r\n500," + Cp932("のびた") + "\r\n400,Y\r\n100,Z\r\n",
                    Lines("4人中2番です", {"1位 X:900点", "2位 のびた:500点", "3位 Y:400点", "4位 Z:100点", "5位 :0点"})},
        RankingCase{"FewerThanFive", "900,X\r\n400,Y\r\n", 50, "1000 type W\n1100 answer OK\n3000 press Return\n",
                    "900,X\r\n400,Y\r\n50,W\r\n",
                    Lines("3人中3番です", {"1位 X:900点", "2位 Y:400点", "3位 W:50点", "4位 :0点", "5位 :0点"})},
        RankingCase{"EqualScoreGoesFirst", "500,OLD\r\n", 500, "1000 type NEW\n1100 answer OK\n3000 press Return\n",
                    "500,NEW\r\n500,OLD\r\n",
                    Lines("2人中1番です", {"1位 NEW:500点", "2位 OLD:500点", "3位 :0点", "4位 :0点", "5位 :0点"})},
        RankingCase{"EscCancels", "900,X\r\n", 500, "1000 type AAA\n1100 press Escape\n", "900,X\r\n", {}},
        RankingCase{"CloseBoxCancels", "900,X\r\n", 500, "1000 type AAA\n1100 answer close\n", "900,X\r\n", {}},
        RankingCase{"EnterAtOnceStoresAnEmptyName", nullptr, 700, "1000 press Return\n3000 press Return\n", "700,\r\n",
                    Lines("1人中1番です", {"1位 :700点", "2位 :0点", "3位 :0点", "4位 :0点", "5位 :0点"})},
        // The edit takes 31 bytes; a character that would pass them is refused whole.
        RankingCase{"LongNameIsCut", nullptr, 1, "1000 type " + std::string(40, 'n') + "\n1100 answer OK\n3000 press Return\n",
                    "1," + std::string(31, 'n') + "\r\n",
                    Lines("1人中1番です", {"1位 " + std::string(31, 'n') + ":1点", "2位 :0点", "3位 :0点", "4位 :0点", "5位 :0点"})},
        RankingCase{"LongJapaneseNameIsCutBetweenCharacters", nullptr, 1,
                    "1000 type ああああああああああああああああああああ\n1100 answer OK\n3000 press Return\n",
                    "1," + Cp932("あああああああああああああああ") + "\r\n",
                    Lines("1人中1番です", {"1位 あああああああああああああああ:1点", "2位 :0点", "3位 :0点", "4位 :0点", "5位 :0点"})}),
    [](const ::testing::TestParamInfo<RankingCase>& i) { return std::string(i.param.name); });

// A score file that cannot be written (here a folder under its name): the module's box names
// what to copy, and no place is claimed for a result that was not kept.
TEST_F(RankingRun, ASaveThatFailsShowsTheBoxAndNoPlace) {
  fs::create_directory(dir_ / "score.dat");
  const std::string transcript = RunDialog("1000 type AAA\n1100 answer OK\n1500 answer OK\n3000 press Return\n", 500);
  EXPECT_NE(transcript.find("box caption=\"エラー\" text=\"スコアを保存できませんでした。"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("「Lumaro」本体と「image」「StageFiles」フォルダを"), std::string::npos) << transcript;
  const auto texts = Texts(transcript);
  for (const std::string& t : texts) EXPECT_EQ(t.find("人中"), std::string::npos) << t;
  EXPECT_EQ(texts.size(), 5u);
}

}  // namespace
}  // namespace lumaro
