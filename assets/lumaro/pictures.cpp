// Makes every picture of Lumaro under image/: lumaro_make_pictures --out DIR
//
// The game reads fixed rectangles from these pictures - the cells and overlays of the map (32 x
// 32), the bars (640 x 60) with their numbers at fixed places, the two digit strips at their own
// offsets, the notices and screens, the menu's rows 80 pixels apart - so each layout constant
// below is where the game draws over it; the art around is free. The pictures are written in every
// format the kit reads (PNG, JPEG, BMP, the raw "BGRA" format with 8 and 16 bits) and their
// transparency either in the file or in an "_a" mask beside it, so a normal game reads each kind.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "art.h"
#include "out_folder.h"
#include "picture_writers.h"

namespace lumaro::assets {
namespace {

using namespace ::assets::kit;
using namespace palette;

constexpr int kW = 640, kH = 480;
constexpr int kHiddenCharacter = 3;

// ---- Layout the game reads ---------------------------------------------------------------------

// Digit strips: ten 25 x 42 cells at these offsets.
constexpr int kHudDigitX[10] = {0, 25, 51, 76, 101, 126, 152, 176, 202, 228};
constexpr int kResultDigitX[10] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 230};
constexpr int kDigitW = 25, kDigitH = 42;
// The bars: top bar numbers at x 100 (stage, 2 digits) and 275 (stage time, 5); bottom bar at
// 110 (lives, 2) and 285 (time left, 5); digits at the bar's top, 42 high.
// The menu: the cursor at x 100, y 130 + 80 i; the hidden entry at (200, 380).
constexpr int kMenuRowY[3] = {130, 210, 290};
// The stage-start notice is drawn at (100, 100) and its digit at (245, 110): local (145, 10).

// ---- Output -----------------------------------------------------------------------------------

enum class Format { Png, PngWithMask, Jpeg, Bmp, BmpWithMask, Raw8, Raw16 };

struct Output {
  std::filesystem::path dir;
  bool ok = true;

  void Save(const Canvas& c, const std::string& name, Format f) {
    const std::string path = (dir / (name + ".img")).string();
    const std::string mask = (dir / (name + "_a.img")).string();
    const platform::PixelBuffer px = c.ToBgra();
    bool done = false;
    switch (f) {
      case Format::Png: done = c.Transparent() ? WritePng(path, c) : WritePngRgb(path, px); break;
      case Format::PngWithMask: done = WritePngRgb(path, px) && WriteMaskPng(mask, px); break;
      case Format::Jpeg: done = WriteJpeg(path, px, 94); break;
      case Format::Bmp: done = WriteBmp24(path, px); break;
      case Format::BmpWithMask: done = WriteBmp24(path, px) && WriteMaskBmp(mask, px); break;
      case Format::Raw8: done = WriteRaw(path, px, false); break;
      case Format::Raw16: done = WriteRaw(path, px, true); break;
    }
    if (!done) {
      std::fprintf(stderr, "lumaro_make_pictures: %s failed\n", path.c_str());
      ok = false;
    }
  }
};

// ---- Shared screen pieces -----------------------------------------------------------------------

// A screen asking for one key: a sky, a panel, a title and lines, and the keys at the bottom.
struct Line {
  std::string text;
  int px;
  Colour colour;
};

void KeyHints(Art& a, Canvas& c, int y, const std::vector<std::pair<std::string, std::string>>& hints) {
  // Measure first, so the row is centred.
  int total = 0;
  for (const auto& [key, what] : hints) total += std::max(26, a.Width(key, 15) + 13) + 8 + a.Width(what, 20) + 30;
  int x = (kW - total + 30) / 2;
  for (const auto& [key, what] : hints) {
    x += a.Key(c, x, y, key) + 8;
    x += a.Text(c, x, y + 1, what, 20, kInk, true, 2) + 30;
  }
}

Canvas Dialogue(Art& a, unsigned seed, bool night, const std::string& title, Colour titleColour,
                const std::vector<Line>& lines, const std::vector<std::pair<std::string, std::string>>& keys) {
  Canvas c(kW, kH);
  if (night) a.Night(c, seed);
  else a.Sky(c, seed);
  a.Panel(c, 60, 110, 520, 260);
  a.Centred(c, kW / 2, 140, title, 38, titleColour, true, 3);
  int y = 210;
  for (const Line& l : lines) {
    a.Centred(c, kW / 2, y, l.text, l.px, l.colour, true, 2);
    y += l.px + 14;
  }
  // A single line leaves room above the keys for the three characters.
  if (y <= 250)
    for (int i = 0; i < 3; ++i) Art::Character(c, i, 259.f + i * 44, 262, 34);
  KeyHints(a, c, 320, keys);
  return c;
}

// A notice of 288 x 112 (goal, miss, stage start): a rounded badge with transparency around it.
Canvas Badge(Colour fill, Colour edge) {
  Canvas c = Canvas::Clear(288, 112);
  c.RoundRect(4, 6, 280, 104, 26, kOutline, 0.55f);
  c.RoundRect(2, 2, 284, 104, 26, edge);
  c.RoundRect(7, 7, 274, 94, 22, fill);
  c.RoundRect(14, 10, 260, 30, 14, kWhite, 0.18f);
  return c;
}

// ---- The pictures -------------------------------------------------------------------------------

Canvas Tile() {
  Canvas c(32, 32);
  Art::Floor(c, 0, 0, 32);
  return c;
}
Canvas Stone() {
  Canvas c(32, 32);
  Art::Wall(c, 0, 0, 32);
  return c;
}
Canvas Back() {
  Canvas c(32, 32);
  Art::Void(c, 0, 0, 32, 7);
  return c;
}
Canvas Overlay(const std::function<void(Canvas&)>& draw) {
  Canvas c = Canvas::Clear(32, 32);
  draw(c);
  return c;
}

Canvas Player(int character) {
  Canvas c = Canvas::Clear(20, 20);
  Art::Character(c, character, 0, 0, 20);
  return c;
}

Canvas DigitStrip(Art& a, const int (&offsets)[10], int width, int px, Colour top, Colour bottom) {
  Canvas c = Canvas::Clear(width, kDigitH);
  for (int d = 0; d < 10; ++d) a.Digit(c, d, offsets[d], 0, kDigitW, kDigitH, px, top, bottom);
  return c;
}

Canvas Arrow() {
  Canvas c = Canvas::Clear(40, 40);
  const std::vector<std::pair<float, float>> pts{{4, 8}, {22, 8}, {22, 2}, {38, 20}, {22, 38}, {22, 32}, {4, 32}};
  std::vector<std::pair<float, float>> shadow;
  for (auto [x, y] : pts) shadow.emplace_back(x + 1, y + 2);
  c.Polygon(shadow, kOutline, 0.6f);
  c.Polygon(pts, kOutline);
  std::vector<std::pair<float, float>> inner{{7, 11}, {25, 11}, {25, 8.5f}, {34, 20}, {25, 31.5f}, {25, 29}, {7, 29}};
  c.FillShapeShaded(0, 0, 40, 40, [&](float x, float y) { return InPolygon(x, y, inner); },
                    [](float, float y) { return Mix(Rgb8(255, 244, 150), kOrange, y / 40.f); });
  return c;
}

// The top bar: stage at x 100, stage time at x 275, the title at the right.
Canvas TopBar(Art& a) {
  Canvas c(kW, 60);
  c.VerticalGradient(0, 0, kW, 60, {Rgb8(54, 48, 120), Rgb8(30, 26, 76)});
  c.FillRect(0, 57, kW, 3, Rgb8(150, 170, 255));
  a.Text(c, 18, 10, "STAGE", 22, kGold, true, 2);
  a.Text(c, 190, 10, "TIME", 22, Rgb8(150, 220, 255), true, 2);
  a.Logo(c, 540, 8, "Lumaro", 30, Rgb8(255, 226, 120), Rgb8(255, 140, 80), Rgb8(255, 160, 200));
  return c;
}

// The bottom bar: lives at x 110, time left at x 285, the keys at the right.
Canvas BottomBar(Art& a) {
  Canvas c(kW, 60);
  c.VerticalGradient(0, 0, kW, 60, {Rgb8(30, 26, 76), Rgb8(54, 48, 120)});
  c.FillRect(0, 0, kW, 3, Rgb8(150, 170, 255));
  Art::Character(c, 0, 16, 10, 24);
  a.Text(c, 44, 12, "LIFE", 20, Rgb8(255, 170, 190), true, 2);
  a.Text(c, 196, 6, "のこり", 18, Rgb8(170, 240, 170), true, 2);
  a.Text(c, 196, 26, "じかん", 18, Rgb8(170, 240, 170), true, 2);
  int x = 428;
  x += a.Key(c, x, 8, "Esc", 22) + 4;
  a.Text(c, x, 10, "やめる", 16, kInk, true, 2);
  x = 428;
  x += a.Key(c, x, 33, "Home", 22) + 4;
  a.Text(c, x, 35, "やりなおし", 16, kInk, true, 2);
  return c;
}

Canvas Opening(Art& a) {
  Canvas c(kW, kH);
  a.Sky(c, 11);
  // The tower the characters climb.
  c.FillRect(250, 210, 140, 270, Rgb8(84, 90, 116));
  for (int y = 210; y < 480; y += 32)
    for (int x = 250; x < 390; x += 32) Art::Wall(c, static_cast<float>(x + ((y / 32) % 2) * 16 - 16), static_cast<float>(y), 32);
  c.FillRect(230, 200, 180, 14, Rgb8(236, 220, 180));
  Art::Leaf(c, 190, 250, 44, false);
  Art::Leaf(c, 406, 250, 44, false);
  Art::Leaf(c, 306, 178, 28, true);  // the gold leaf on top of the tower
  a.Logo(c, kW / 2, 40, "Lumaro", 96, Rgb8(255, 232, 120), Rgb8(255, 120, 80), Rgb8(255, 180, 220));
  a.Centred(c, kW / 2, 150, "～るまろ～", 30, kWhite, true, 3);
  for (int i = 0; i < 3; ++i) Art::Character(c, i, 150.f + i * 120 + (i == 1 ? 20 : 0), 300, 72);
  c.RoundRect(120, 410, 400, 44, 22, kOutline, 0.7f);
  a.Centred(c, kW / 2, 418, "なにかキーを押してください", 24, kGold, true, 2);
  return c;
}

Canvas Manual(Art& a) {
  Canvas c(kW, kH);
  a.Sky(c, 23);
  a.Panel(c, 16, 12, 608, 456, 0.92f);
  a.Centred(c, kW / 2, 20, "あそびかた", 34, kGold, true, 3);
  a.Text(c, 40, 66, "るまろを動かして、下から上のゴールまで のぼろう！", 19, kInk, true);
  // Keys.
  int x = 40, y = 100;
  for (const char* k : {"←", "↑", "↓", "→"}) x += a.Key(c, x, y, k) + 4;
  a.Text(c, x + 8, y + 2, "移動（押すほど速くなり、はなしても すべる）", 18, kInk, true);
  y += 34;
  x = 40;
  x += a.Key(c, x, y, "Esc") + 8;
  x += a.Text(c, x, y + 2, "やめる", 18, kInk, true) + 30;
  x += a.Key(c, x, y, "Home") + 8;
  a.Text(c, x, y + 2, "さいしょから", 18, kInk, true);
  // The cells, drawn as the game draws them, 40 pixels square.
  struct Row {
    std::function<void(Canvas&, float, float)> cell;
    const char* name;
    const char* what;
  };
  const Row rows[] = {
      {[](Canvas& k, float cx, float cy) { Art::Void(k, cx, cy, 40, 7); }, "穴", "まっくらな穴に 落ちると ライフ -1"},
      {[](Canvas& k, float cx, float cy) { Art::Wall(k, cx, cy, 40); }, "かべ", "通れない。ぶつかると止まる"},
      {[](Canvas& k, float cx, float cy) { Art::Floor(k, cx, cy, 40); Art::Leaf(k, cx, cy, 40, false); }, "葉っぱ",
       "のこり時間 +1000"},
      {[](Canvas& k, float cx, float cy) { Art::Floor(k, cx, cy, 40); Art::Leaf(k, cx, cy, 40, true); }, "金の葉",
       "のこり時間 +2000。10ステージぜんぶで取ると…？"},
      {[](Canvas& k, float cx, float cy) { Art::Floor(k, cx, cy, 40); Art::ButtonMark(k, cx, cy, 40); }, "ボタン",
       "乗っているあいだ、かくれた床とかべが見える"},
      {[](Canvas& k, float cx, float cy) { Art::Floor(k, cx, cy, 40); Art::GoalMark(k, cx, cy, 40); }, "ゴール",
       "すっぽり乗ればステージクリア！"},
  };
  y = 180;
  for (const Row& r : rows) {
    r.cell(c, 44, static_cast<float>(y));
    a.Text(c, 96, y + 8, r.name, 20, kGold, true);
    a.Text(c, 180, y + 9, r.what, 18, kInk, true);
    y += 44;
  }
  a.Text(c, 40, 446, "時間はステージをまたいで へっていく。", 16, Rgb8(190, 200, 255), true);
  a.Text(c, 372, 442, "なにかキーで つぎへ", 20, kGold, true, 2);
  return c;
}

// One entry of the character menu at (x, y): the character, its name, how it moves.
void MenuEntry(Art& a, Canvas& c, int x, int y, int character, const char* const (&texts)[3], Colour panel,
               Colour name, Colour text) {
  c.RoundRect(static_cast<float>(x), static_cast<float>(y), 410, 58, 16, panel, 0.88f);
  c.RoundRect(x + 1.f, y + 1.f, 408, 56, 15, kPanelEdge, 0.2f);
  Art::Character(c, character, x + 10.f, y + 3.f, 52);
  a.Text(c, x + 76, y + 6, texts[0], 26, name, true, 2);
  a.Text(c, x + 214, y + 6, texts[1], 17, text, true);
  a.Text(c, x + 214, y + 30, texts[2], 17, text, true);
}

Canvas Menu(Art& a) {
  Canvas c(kW, kH);
  a.Sky(c, 31);
  c.RoundRect(90, 14, 460, 56, 20, kOutline, 0.65f);
  a.Centred(c, kW / 2, 20, "キャラクターをえらんでね", 32, kGold, true, 3);
  a.Centred(c, kW / 2, 80, "↑↓ で えらんで、Enter で けってい", 18, kDarkInk, true);
  const char* entries[3][3] = {{"しろまろ", "はやさ ふつう", "すべりやすさ ふつう"},
                               {"あかまろ", "はやさ はやい", "すぐに止まれる"},
                               {"みどまろ", "はやさ ゆっくり", "とても すべる"}};
  for (int i = 0; i < 3; ++i)
    MenuEntry(a, c, 150, kMenuRowY[i] - 8, i, entries[i], kPanel, kWhite, Rgb8(190, 220, 255));
  return c;
}

// The hidden character's menu entry, drawn at (200, 380) beside the cursor at y 370.
Canvas HiddenEntry(Art& a) {
  Canvas c = Canvas::Clear(448, 98);
  const char* texts[3] = {"ヨーヴォ", "はやさ さいこう", "すべらない（すぐ止まる）"};
  MenuEntry(a, c, 0, 0, kHiddenCharacter, texts, Rgb8(70, 30, 110), kGold, Rgb8(230, 210, 255));
  return c;
}

Canvas Guest(Art& a) {
  Canvas c = Canvas::Clear(448, 98);
  c.RoundRect(3, 5, 442, 90, 24, kOutline, 0.6f);
  c.RoundRect(0, 0, 444, 90, 24, kGold);
  c.RoundRect(5, 5, 434, 80, 20, Rgb8(70, 30, 110));
  Art::Character(c, 3, 16, 16, 58);
  a.Text(c, 90, 14, "ひみつのキャラクター", 22, Rgb8(230, 210, 255), true);
  a.Text(c, 90, 44, "ヨーヴォが なかまになった！", 26, kGold, true, 2);
  return c;
}

Canvas StageStart(Art& a) {
  Canvas c = Badge(Rgb8(60, 110, 220), kWhite);
  // The stage's digit lands at local (145, 10), 25 x 42.
  a.Text(c, 30, 14, "STAGE", 34, kWhite, true, 3);
  a.Centred(c, 144, 62, "スタート！", 30, kGold, true, 3);
  return c;
}

Canvas GoalNotice(Art& a) {
  Canvas c = Badge(Rgb8(240, 150, 40), kWhite);
  a.Centred(c, 144, 14, "GOAL!", 62, kWhite, true, 4, Rgb8(150, 60, 10));
  return c;
}

Canvas MissNotice(Art& a) {
  Canvas c = Badge(Rgb8(60, 40, 110), Rgb8(255, 120, 140));
  a.Centred(c, 144, 10, "MISS…", 54, Rgb8(255, 140, 160), true, 3);
  a.Centred(c, 144, 72, "穴に落ちた！ ライフ -1", 20, kInk, true);
  return c;
}

Canvas ClearLabel(Art& a) {
  Canvas c = Canvas::Clear(216, 67);
  c.RoundRect(2, 4, 212, 60, 18, kOutline, 0.5f);
  c.RoundRect(0, 0, 212, 60, 18, kGold);
  c.RoundRect(4, 4, 204, 52, 15, Rgb8(236, 90, 60));
  a.Centred(c, 106, 10, "CLEAR!", 38, kWhite, true, 3, Rgb8(130, 30, 20));
  return c;
}

// The result screen's background: a label left of every row of numbers. The numbers' cells are
// 42 high, their glyphs about 30, at y 120/140, 190, 220, 260, 300, 340/350, 380 and 420.
Canvas Result(Art& a) {
  Canvas c(kW, kH);
  a.Night(c, 41);
  a.Panel(c, 24, 96, 592, 376, 0.9f);
  a.Logo(c, 200, 18, "RESULT", 54, Rgb8(255, 236, 140), Rgb8(255, 150, 80), Rgb8(120, 140, 255));
  const Colour label = Rgb8(196, 208, 255);
  auto right = [&](int xRight, int y, const char* text, int px = 20) { a.Text(c, xRight - a.Width(text, px), y, text, px, label, true); };
  right(308, 127, "ステージ", 22);
  right(390, 198, "クリアボーナス");
  right(192, 229, "タイム");
  a.Text(c, 336, 229, "→", 20, label, true);
  right(212, 269, "ライフ");
  a.Text(c, 278, 269, "×1000", 20, label, true);
  right(332, 309, "のこり時間");
  right(332, 352, "ステージ得点");
  right(262, 389, "トータル");
  right(306, 429, "金の葉");
  a.Text(c, 372, 429, "/ 10", 20, label, true);
  c.FillRect(60, 378, 520, 2, Rgb8(120, 130, 220));
  return c;
}

Canvas Complete(Art& a) {
  Canvas c(433, 287);
  a.Sky(c, 53);
  for (int i = 0; i < 4; ++i) Art::Character(c, i, 40.f + i * 94, 150, 70);
  Scatter rnd(9);
  const Colour confetti[] = {kGold, kRed, kLeafGreen, Rgb8(120, 160, 255), Rgb8(255, 140, 220)};
  for (int k = 0; k < 70; ++k)
    c.FillRect(static_cast<int>(rnd.Next() * 433), static_cast<int>(rnd.Next() * 287), 4, 7, confetti[k % 5], 0.9f);
  a.Logo(c, 216, 30, "COMPLETE!", 64, Rgb8(255, 236, 140), Rgb8(255, 130, 70), Rgb8(255, 255, 255));
  return c;
}

// The ranking's own picture shows alone for one frame; then the Complete picture covers its top
// left (433 x 287), the dark layer all of it, and the texts stand at (0, 0) and at x 50, y 70 to
// 398. So what stays in sight is laid out around them: the title below the five lines, the
// characters in the column right of the Complete picture.
Canvas Ranking(Art& a) {
  Canvas c(kW, kH);
  a.Night(c, 61);
  a.Logo(c, kW / 2, 404, "RANKING", 62, Rgb8(255, 236, 140), Rgb8(255, 140, 80), Rgb8(140, 120, 255));
  for (int i = 0; i < 4; ++i) Art::Character(c, i, 540, 40.f + i * 86, 62);
  return c;
}

// The dark layer the ranking's texts stand on: black at four fifths opacity (its mask is grey),
// so the Complete picture stays in sight under the texts without fighting them.
Canvas Blacky() {
  Canvas c = Canvas::Clear(kW, kH);
  c.FillRect(0, 0, kW, kH, Rgb8(6, 4, 20), 0.78f);
  return c;
}

}  // namespace
}  // namespace lumaro::assets

int main(int argc, char** argv) {
  using namespace lumaro::assets;
  const std::filesystem::path out = OutFolder(argc, argv, "lumaro_make_pictures");
  if (out.empty()) return 2;
  TextEngine engine;
  if (!engine.Ready()) return 1;
  Art a(engine);
  Output o{out};
  using F = Format;
  // The map.
  o.Save(Tile(), "tile", F::Bmp);
  o.Save(Stone(), "stone", F::Raw16);
  o.Save(Back(), "back", F::Png);
  o.Save(Overlay([](Canvas& c) { Art::GoalMark(c, 0, 0, 32); }), "gole", F::BmpWithMask);
  o.Save(Overlay([](Canvas& c) { Art::Leaf(c, 0, 0, 32, false); }), "leaf", F::BmpWithMask);
  o.Save(Overlay([](Canvas& c) { Art::Leaf(c, 0, 0, 32, true); }), "goldleaf", F::BmpWithMask);
  o.Save(Overlay([](Canvas& c) { Art::ButtonMark(c, 0, 0, 32); }), "botton", F::BmpWithMask);
  // The characters and the bars.
  const char* sprites[4] = {"white_player", "red_player", "green_player", "yovo_player"};
  for (int i = 0; i < 4; ++i) o.Save(Player(i), sprites[i], F::Raw8);
  o.Save(TopBar(a), "2menu", F::Png);
  o.Save(BottomBar(a), "menu", F::Png);
  o.Save(DigitStrip(a, kHudDigitX, 253, 36, kWhite, Rgb8(170, 220, 255)), "t_number", F::Raw8);
  o.Save(DigitStrip(a, kResultDigitX, 255, 32, Rgb8(255, 240, 150), kOrange), "number", F::Png);
  // The menu.
  o.Save(Menu(a), "chose", F::Png);
  o.Save(Arrow(), "arrow", F::BmpWithMask);
  o.Save(Guest(a), "guest", F::Png);
  o.Save(HiddenEntry(a), "yovo", F::Png);
  // The game's screens and notices.
  o.Save(Opening(a), "opensc", F::Jpeg);
  o.Save(Manual(a), "manual", F::Png);
  o.Save(Result(a), "result", F::Png);
  o.Save(ClearLabel(a), "clear_r", F::Png);
  o.Save(GoalNotice(a), "Gole_r", F::Png);
  o.Save(MissNotice(a), "Miss_r", F::Png);
  o.Save(StageStart(a), "startstage", F::Png);
  o.Save(Dialogue(a, 71, false, "ゲームをやめますか？", kGold, {{"やめると このゲームは おしまい", 20, kInk}},
                  {{"Esc", "やめる"}, {"Enter", "つづける"}}),
         "endjudge", F::Png);
  o.Save(Dialogue(a, 73, false, "さいしょから やりなおす？", kGold,
                  {{"タイトルから あたらしいゲームを はじめます", 20, kInk}}, {{"Esc", "やりなおす"}, {"Enter", "つづける"}}),
         "reset", F::Png);
  o.Save(Dialogue(a, 79, true, "EXTRA STAGE", kGold,
                  {{"金の葉を 10まい ぜんぶ あつめた！", 22, kInk}, {"さいごの ステージに ちょうせん！", 20, Rgb8(190, 210, 255)}},
                  {{"なにかキー", "はじめる"}}),
         "EXst", F::Png);
  o.Save(Dialogue(a, 83, true, "EXTRA STAGE CLEAR!!", kGold,
                  {{"すべての ステージを のぼりきった！", 22, kInk}, {"おめでとう！", 26, Rgb8(255, 170, 200)}},
                  {{"なにかキー", "つぎへ"}}),
         "EX", F::Png);
  o.Save(Dialogue(a, 89, false, "あそんでくれて ありがとう！", kGold, {{"また のぼりに きてね", 22, kInk}},
                  {{"なにかキー", "つぎへ"}}),
         "end", F::Png);
  o.Save(Dialogue(a, 97, false, "もういちど あそぶ？", kGold, {{"つぎは 金の葉を ぜんぶ あつめよう", 20, kInk}},
                  {{"Enter", "もういちど"}, {"Esc", "おわる"}}),
         "retry", F::Png);
  // The ranking.
  o.Save(Ranking(a), "ranking", F::Jpeg);
  o.Save(Complete(a), "Complete", F::Png);
  o.Save(Blacky(), "blacky", F::PngWithMask);
  return o.ok ? 0 : 1;
}
