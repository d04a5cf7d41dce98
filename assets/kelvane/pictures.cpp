// Makes every picture of Kelvane as an ImgFile: make_pictures --out DIR --build net|solo
//
// The game reads fixed rectangles from these pictures (button rows, marker spots, the "next"
// zone of the help pages, the cells of the sprite sheet), so each layout constant below is
// where a scene reads it; the art around them is free. Colours are designed on a float canvas
// and rounded to the values the format keeps (8c + 8, or 255). Pure white (255, 255, 255) is
// the key of the sprite draws: it appears only where a sprite is meant to be transparent.
//
// The two builds share every picture but the third help page, which explains the modes the
// build offers.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/kit.h"
#include "imgfile_writer.h"

namespace kelvane::assets {
using namespace ::assets::kit;
namespace {

enum class Build { Net, Solo };

// ---- Palette ---------------------------------------------------------------------------------

constexpr Colour kWhite = Rgb8(255, 255, 255);
constexpr Colour kNightTop = Rgb8(10, 14, 40), kNightMid = Rgb8(30, 22, 74), kNightLow = Rgb8(58, 28, 92);
constexpr Colour kPanel = Rgb8(24, 32, 64);  // flat behind the markers: a colour kept exactly
constexpr Colour kPanelEdge = Rgb8(96, 112, 208);
constexpr Colour kGold = Rgb8(248, 208, 72);
constexpr Colour kOrange = Rgb8(248, 136, 40);
constexpr Colour kInk = Rgb8(238, 240, 248);
constexpr Colour kMuted = Rgb8(168, 176, 216);
constexpr Colour kShadow = Rgb8(8, 8, 24);
constexpr Colour kCell = Rgb8(20, 24, 52);

// Block colours 1 to 4 in the order a left click steps through them.
constexpr Colour kBlock[5] = {{}, Rgb8(224, 56, 64), Rgb8(48, 184, 80), Rgb8(56, 112, 232), Rgb8(240, 200, 40)};
constexpr const char* kBlockName[5] = {"", "赤", "緑", "青", "黄"};

// ---- Layout the scenes read --------------------------------------------------------------------

constexpr int kScreen = 480;
// Button rows of the title, menu and mode menu (the click zones are x 131-339 and the rows
// strictly inside 260-310, 340-390, 400-450); each box stays inside its zone, and the markers
// drawn at x 128 and 338 on rows 272, 336 and 416 flank it on the flat panel.
struct ButtonRow {
  int top, bottom;
};
constexpr ButtonRow kRows[3] = {{269, 309}, {341, 381}, {410, 449}};
constexpr int kButtonLeft = 150, kButtonRight = 330;
constexpr int kPanelLeft = 110, kPanelTop = 252, kPanelRight = 370, kPanelBottom = 462;
// The help pages' "next" box, which the scene inverts when hovered.
constexpr int kNextX = 350, kNextY = 408, kNextW = 95, kNextH = 37;
constexpr int kStartX = 340, kStartW = 100;

// Sprite sheet cells (x, y), as the game scene and the menus read them.
constexpr int kSheetW = 320, kSheetH = 256;
constexpr int kTile = 32;
constexpr int kMarkerY = 64, kMarkerW = 18, kMarkerH = 36;
constexpr int kRiseBarY = 106, kTimeBarY = 131, kBarH = 10;
constexpr int kDigitY = 144, kDigitW = 7, kDigitH = 15;
constexpr int kPauseY = 172, kPauseW = 270, kPauseH = 80;

// now.img: the loading screen over rows 0-479, the 20 x 32 mark at (0, 480), blended three
// times at x 200-259, y 443-474 - which stays flat so the whole mark rectangle blends cleanly.
constexpr int kNowH = 512, kMarkW = 20, kMarkH = 32;
constexpr int kBandTop = 432;

// ---- Shared pieces -----------------------------------------------------------------------------

using Text = Lettering;

// The night sky behind every screen: a gradient, soft coloured glows, faint falling blocks and
// stars.
void Sky(Canvas& c, std::uint32_t seed, float busy = 1.f) {
  c.VerticalGradient(0, 0, c.Width(), c.Height(), {kNightTop, kNightMid, kNightLow});
  Scatter rnd(seed);
  const Colour glows[] = {Rgb8(200, 56, 160), Rgb8(56, 96, 232), Rgb8(56, 184, 168)};
  for (int k = 0; k < 3; ++k) {
    Mask m{c.Width(), c.Height(), std::vector<float>(static_cast<std::size_t>(c.Width()) * c.Height(), 0.f)};
    const float cx = 60 + rnd.Next() * 360, cy = 60 + rnd.Next() * 360, r = 90 + rnd.Next() * 80;
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x) {
        const float d = std::hypot(x - cx, y - cy) / r;
        m.a[y * m.width + x] = std::max(0.f, 1.f - d) * std::max(0.f, 1.f - d);
      }
    c.Paint(m, 0, 0, glows[k], 0.22f * busy);
  }
  for (int k = 0; k < static_cast<int>(26 * busy); ++k) {
    const int v = 1 + static_cast<int>(rnd.Next() * 4) % 4;
    const float s = 14 + rnd.Next() * 22, x = rnd.Next() * (c.Width() - s), y = rnd.Next() * (c.Height() - s);
    const float a = 0.05f + rnd.Next() * 0.08f;
    c.RoundRect(x, y, s, s, s * 0.2f, kBlock[v], a);
    c.RoundRect(x + 2, y + 2, s - 4, s * 0.35f, s * 0.15f, kWhite, a * 0.5f);
  }
  for (int k = 0; k < static_cast<int>(90 * busy); ++k) {
    const float x = rnd.Next() * c.Width(), y = rnd.Next() * c.Height(), a = 0.25f + rnd.Next() * 0.6f;
    c.Disc(x, y, 0.6f + rnd.Next() * 0.9f, kInk, a);
  }
}

// The inside of a cell (also the background of every block tile, so a block's rounded
// corners sit on the board).
void CellGround(Canvas& c, int x, int y, int size) {
  c.FillRect(x, y, size, size, kCell);
  c.FillRect(x, y, size, 1, Rgb8(36, 42, 84));
  c.FillRect(x, y, 1, size, Rgb8(36, 42, 84));
  c.FillRect(x, y + size - 1, size, 1, Rgb8(10, 12, 30));
  c.FillRect(x + size - 1, y, 1, size, Rgb8(10, 12, 30));
}

// The mark inside block v (a different shape per colour, so the colours tell apart without
// colour vision too).
std::function<bool(float, float)> BlockSymbol(int v, float cx, float cy, float r) {
  switch (v) {
    case 1: return [=](float x, float y) { return std::hypot(x - cx, y - cy) <= r * 0.8f; };
    case 2: {
      const std::vector<std::pair<float, float>> tri{{cx, cy - r}, {cx + r * 0.95f, cy + r * 0.72f}, {cx - r * 0.95f, cy + r * 0.72f}};
      return [tri](float x, float y) { return InPolygon(x, y, tri); };
    }
    case 3: {
      const std::vector<std::pair<float, float>> dia{{cx, cy - r}, {cx + r * 0.8f, cy}, {cx, cy + r}, {cx - r * 0.8f, cy}};
      return [dia](float x, float y) { return InPolygon(x, y, dia); };
    }
    default: {
      const auto star = StarPoints(cx, cy + r * 0.08f, r * 1.05f, r * 0.45f, 5);
      return [star](float x, float y) { return InPolygon(x, y, star); };
    }
  }
}

// Block v (1-4) as a glossy gem on the cell ground, `size` pixels square. No pixel is pure
// white: the vanishing fade draws blocks keyed on white.
void DrawBlock(Canvas& c, int x, int y, int size, int v) {
  CellGround(c, x, y, size);
  const Colour base = kBlock[v];
  const float s = static_cast<float>(size), m = std::max(1.f, s / 32.f);
  const float bx = x + m, by = y + m, bw = s - 2 * m, r = s * 0.2f;
  c.RoundRect(bx, by, bw, bw, r, Scale(base, 0.45f));
  c.FillShapeShaded(bx + m, by + m, bx + bw - m, by + bw - m,
                    [=](float px, float py) { return InRoundRect(px, py, bx + m, by + m, bw - 2 * m, bw - 2 * m, r * 0.85f); },
                    [=](float, float py) {
                      const float t = (py - by) / bw;
                      return t < 0.5f ? Mix(Mix(base, kWhite, 0.3f), base, t * 2) : Mix(base, Scale(base, 0.7f), (t - 0.5f) * 2);
                    });
  c.RoundRect(bx + 3 * m, by + 2 * m, bw - 6 * m, bw * 0.3f, r * 0.6f, kWhite, 0.28f);
  const float cx = x + s / 2, cy = y + s / 2 + m * 0.5f, sr = s * 0.26f;
  c.FillShape(x, y, x + s, y + s, [=](float px, float py) { return BlockSymbol(v, cx, cy, sr)(px - m, py - m); },
              Scale(base, 0.4f), 0.8f);
  c.FillShape(x, y, x + s, y + s, BlockSymbol(v, cx, cy, sr), Mix(base, kWhite, 0.55f));
}

// A bomb: a dark ball with a lit fuse on a dark tile. Line bombs carry an orange double arrow
// across, area bombs a magenta ring of the 3 x 3 cells they take.
void DrawBomb(Canvas& c, int x, int y, int size, bool line) {
  CellGround(c, x, y, size);
  const float s = static_cast<float>(size), k = s / 32.f;
  const Colour mark = line ? Rgb8(248, 144, 24) : Rgb8(232, 56, 184);
  c.RoundRect(x + k, y + k, s - 2 * k, s - 2 * k, s * 0.2f, Rgb8(48, 40, 64));
  if (line) {
    const float cy = y + s / 2 + k;
    c.Line(x + 3 * k, cy, x + s - 3 * k, cy, 4 * k, mark);
    c.Polygon({{x + 1.5f * k, cy}, {x + 7 * k, cy - 5 * k}, {x + 7 * k, cy + 5 * k}}, mark);
    c.Polygon({{x + s - 1.5f * k, cy}, {x + s - 7 * k, cy - 5 * k}, {x + s - 7 * k, cy + 5 * k}}, mark);
  } else {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (i != 1 || j != 1) c.RoundRect(x + (3 + 9 * i) * k, y + (3 + 9 * j) * k, 8 * k, 8 * k, 2 * k, mark, 0.75f);
  }
  const float bx = x + s / 2, by = y + s / 2 + k, br = 8.5f * k;
  c.Disc(bx, by, br + k, Rgb8(16, 12, 24));
  c.FillShapeShaded(bx - br, by - br, bx + br, by + br,
                    [=](float px, float py) { return std::hypot(px - bx, py - by) <= br; },
                    [=](float px, float py) {
                      const float d = std::hypot(px - (bx - 3 * k), py - (by - 3 * k)) / (2 * br);
                      return Mix(Rgb8(120, 120, 144), Rgb8(32, 32, 44), std::clamp(d * 1.6f, 0.f, 1.f));
                    });
  c.Line(bx + 4 * k, by - 7 * k, bx + 7 * k, by - 11 * k, 2 * k, Rgb8(200, 168, 120));
  c.FillShape(x, y, x + s, y + s, [pts = StarPoints(bx + 8 * k, by - 12 * k, 4 * k, 1.6f * k, 6)](float px, float py) {
    return InPolygon(px, py, pts);
  }, Rgb8(248, 232, 96));
  // The core tells the two kinds apart also in the middle of the cell.
  if (line) c.FillRect(static_cast<int>(bx - 4 * k), static_cast<int>(by - k), static_cast<int>(8 * k), static_cast<int>(2 * k), mark);
  else c.Disc(bx, by, 2.6f * k, mark);
}

void Button(Canvas& c, Text& t, int x, int y, int w, int h, std::string_view label, int px = 22) {
  const float r = h * 0.3f;
  c.RoundRect(x - 3, y - 2, w + 6, h + 6, r + 3, kShadow, 0.5f);
  c.RoundRect(x, y, w, h, r, Rgb8(168, 184, 248));
  c.FillShapeShaded(x + 2, y + 2, x + w - 2, y + h - 2,
                    [=](float px_, float py) { return InRoundRect(px_, py, x + 2, y + 2, w - 4, h - 4, r - 2); },
                    [=](float, float py) { return Mix(Rgb8(80, 96, 216), Rgb8(36, 40, 128), (py - y) / h); });
  c.RoundRect(x + 5, y + 3, w - 10, h * 0.38f, r * 0.7f, kWhite, 0.16f);
  const int tw = t.engine.Measure(Face::PGothic, px, true, label);
  t.Line(c, x + (w - tw) / 2, y + (h - px) / 2 - 2, label, px, kInk, true);
}

// The flat panel the menu buttons sit on; the markers of the sprite sheet share its colour.
void ButtonPanel(Canvas& c) {
  c.RoundRect(kPanelLeft - 3, kPanelTop - 3, kPanelRight - kPanelLeft + 6, kPanelBottom - kPanelTop + 6, 16, kPanelEdge, 0.9f);
  c.RoundRect(kPanelLeft, kPanelTop, kPanelRight - kPanelLeft, kPanelBottom - kPanelTop, 14, kPanel);
}

void MenuButtons(Canvas& c, Text& t, const char* const labels[3]) {
  ButtonPanel(c);
  for (int i = 0; i < 3; ++i)
    if (labels[i]) Button(c, t, kButtonLeft, kRows[i].top, kButtonRight - kButtonLeft, kRows[i].bottom - kRows[i].top, labels[i]);
}

// Screens are dithered (their glows and gradients would band); the sprite sheet is not, so its
// cells keep flat colours and its key stays exact.
// The channels an ImgFile keeps (8c + 8, and 255); the dither spreads over one step of 8 and
// leaves 252 and above (the sprite key's white) as they are.
constexpr Rounding kImgRounding{&Representable, 7.5f, 251.5f};

void Save(const Canvas& c, const std::filesystem::path& path, bool& ok, bool dither = true) {
  Canvas::Pixels pixels = c.ToPixels(kImgRounding, dither);
  if (!WriteImgFile(path.string(), pixels.View())) {
    std::fprintf(stderr, "make_pictures: cannot write %s\n", path.string().c_str());
    ok = false;
  }
}

// ---- The pictures ------------------------------------------------------------------------------

Canvas Title(Text& t) {
  Canvas c(kScreen, kScreen);
  Sky(c, 11);
  t.Logo(c, kScreen / 2, 44, "Kelvane", 92, kGold, kOrange, Rgb8(232, 64, 168));
  for (int v = 1; v <= 4; ++v) DrawBlock(c, 240 - 2 * 44 + (v - 1) * 44 + 4, 164, 36, v);
  t.Centred(c, kScreen / 2, 212, "カラーチェイン・パズル", 22, kInk, true);
  const char* labels[3] = {"スタート", nullptr, "おわる"};
  MenuButtons(c, t, labels);
  t.Centred(c, kScreen / 2, 350, "マウスで色をそろえて消そう", 15, kMuted);
  return c;
}

// A little board of the game, for the menu screen.
void BoardSample(Canvas& c, int x, int y, int size) {
  static constexpr int kCells[4][8] = {
      {7, 7, 3, 7, 7, 4, 7, 7}, {7, 2, 3, 7, 1, 4, 5, 7}, {2, 2, 1, 3, 1, 4, 4, 6}, {3, 1, 1, 1, 2, 2, 3, 3}};
  c.RoundRect(x - 6, y - 6, 8 * size + 12, 4 * size + 12, 8, Rgb8(176, 184, 208));
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 8; ++col) {
      const int v = kCells[r][col], px = x + col * size, py = y + r * size;
      if (v <= 4 && v >= 1) DrawBlock(c, px, py, size, v);
      else if (v == 5 || v == 6) DrawBomb(c, px, py, size, v == 5);
      else CellGround(c, px, py, size);
    }
}

Canvas Menu(Text& t) {
  Canvas c(kScreen, kScreen);
  Sky(c, 23);
  t.Logo(c, kScreen / 2, 26, "メニュー", 40, kGold, kOrange, Rgb8(56, 96, 232));
  BoardSample(c, 240 - 4 * 28, 98, 28);
  t.Centred(c, kScreen / 2, 222, "はじめての人は「遊び方」を見てね", 16, kMuted);
  const char* labels[3] = {"遊び方", "ゲームスタート", "タイトルへ"};
  MenuButtons(c, t, labels);
  return c;
}

Canvas BigMenu(Text& t) {
  Canvas c(kScreen, kScreen);
  Sky(c, 37);
  t.Logo(c, kScreen / 2, 22, "モード選択", 40, kGold, kOrange, Rgb8(56, 184, 168));
  struct Card {
    const char* name;
    const char* text;
    int y;
    Colour accent;
  } cards[] = {
      {"タイムアタック", "180秒でどこまで点を取れるか挑戦！", 96, Rgb8(64, 208, 168)},
      {"エンドレス", "時間制限なし。あふれるまで続けよう。", 168, Rgb8(240, 120, 56)},
  };
  for (const Card& k : cards) {
    c.RoundRect(44, k.y, 392, 60, 10, kPanel, 0.85f);
    c.RoundRect(44, k.y, 8, 60, 4, k.accent);
    t.Line(c, 66, k.y + 6, k.name, 22, k.accent, true);
    t.Line(c, 66, k.y + 34, k.text, 16, kInk);
  }
  const char* labels[3] = {"タイムアタック", "エンドレス", "タイトルへ"};
  MenuButtons(c, t, labels);
  return c;
}

Canvas Now(Text& t) {
  Canvas c(kScreen, kNowH);
  Canvas screen(kScreen, kScreen);
  Sky(screen, 5, 0.7f);
  screen.FillRect(0, kBandTop, kScreen, kScreen - kBandTop, kPanel);
  screen.FillRect(0, kBandTop, kScreen, 2, kPanelEdge);
  t.Logo(screen, kScreen / 2, 140, "Kelvane", 72, kGold, kOrange, Rgb8(232, 64, 168));
  for (int v = 1; v <= 4; ++v) DrawBlock(screen, 240 - 2 * 36 + (v - 1) * 36 + 2, 250, 32, v);
  t.Centred(screen, kScreen / 2, 384, "NOW LOADING", 26, kInk, true);
  t.Line(screen, 20, 448, "読み込み中…", 16, kMuted);
  c.Draw(screen, 0, 0);
  // Below the screen: the mark, a small gold diamond on the band's colour.
  c.FillRect(0, kScreen, kScreen, kNowH - kScreen, kPanel);
  Canvas mark(kMarkW, kMarkH, kPanel);
  const float cx = kMarkW / 2.f, cy = kMarkH / 2.f;
  mark.Disc(cx, cy, 9, kGold, 0.18f);
  mark.Polygon({{cx, cy - 11}, {cx + 7, cy}, {cx, cy + 11}, {cx - 7, cy}}, kGold);
  mark.Polygon({{cx, cy - 8}, {cx + 3.5f, cy - 1}, {cx, cy}, {cx - 3.5f, cy - 1}}, Rgb8(248, 240, 176));
  c.Draw(mark, 0, kScreen);
  return c;
}

// Pixel-art digits 5 x 11, drawn with a dark outline on the key white of the sheet.
constexpr const char* kDigitArt[10][11] = {
    {" ### ", "## ##", "## ##", "## ##", "## ##", "## ##", "## ##", "## ##", "## ##", "## ##", " ### "},
    {"  ## ", " ### ", "#### ", "  ## ", "  ## ", "  ## ", "  ## ", "  ## ", "  ## ", "  ## ", "#####"},
    {" ### ", "## ##", "   ##", "   ##", "  ## ", "  ## ", " ##  ", " ##  ", "##   ", "##   ", "#####"},
    {"#### ", "   ##", "   ##", "   ##", " ### ", "   ##", "   ##", "   ##", "   ##", "   ##", "#### "},
    {"   ##", "  ###", "  ###", " # ##", " # ##", "#  ##", "#####", "   ##", "   ##", "   ##", "   ##"},
    {"#####", "##   ", "##   ", "##   ", "#### ", "   ##", "   ##", "   ##", "   ##", "   ##", "#### "},
    {" ### ", "##   ", "##   ", "##   ", "#### ", "## ##", "## ##", "## ##", "## ##", "## ##", " ### "},
    {"#####", "   ##", "   ##", "  ## ", "  ## ", "  ## ", " ##  ", " ##  ", " ##  ", " ##  ", " ##  "},
    {" ### ", "## ##", "## ##", "## ##", " ### ", "## ##", "## ##", "## ##", "## ##", "## ##", " ### "},
    {" ### ", "## ##", "## ##", "## ##", "## ##", " ####", "   ##", "   ##", "   ##", "   ##", " ### "},
};

void Digits(Canvas& c) {
  c.FillRect(0, kDigitY, 10 * kDigitW, kDigitH, kWhite);
  for (int d = 0; d < 10; ++d) {
    const int x0 = d * kDigitW + 1, y0 = kDigitY + 2;
    const auto lit = [&](int i, int j) {
      return i >= 0 && i < 5 && j >= 0 && j < 11 && kDigitArt[d][j][i] == '#';
    };
    for (int j = -1; j <= 11; ++j)
      for (int i = -1; i <= 5; ++i) {
        bool edge = false;
        for (int dj = -1; dj <= 1; ++dj)
          for (int di = -1; di <= 1; ++di) edge = edge || lit(i + di, j + dj);
        if (lit(i, j)) c.Set(x0 + i, y0 + j, Mix(Rgb8(248, 240, 136), Rgb8(248, 152, 32), j / 10.f));
        else if (edge) c.Set(x0 + i, y0 + j, Rgb8(56, 24, 8));
      }
  }
}

// A bar of the status line: flat along its length (its drawn width is the value), lit on top.
void Bar(Canvas& c, int y, Colour base) {
  for (int j = 0; j < kBarH; ++j) {
    const Colour row = j == 0 ? Mix(base, kWhite, 0.5f) : j < 4 ? Mix(base, kWhite, 0.2f) : j >= kBarH - 2 ? Scale(base, 0.6f) : base;
    c.FillRect(0, y + j, kSheetW, 1, row);
  }
}

// Sprites whose outside is keyed: pixels outside `shape` become exactly white, with no soft
// edge that would leave a light fringe on the board.
void KeyOutside(Canvas& c, int x, int y, int w, int h, const std::function<bool(float, float)>& shape) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (!shape(x + i + 0.5f, y + j + 0.5f)) c.Set(x + i, y + j, kWhite);
}

void Pause(Canvas& c, Text& t) {
  const int y = kPauseY;
  const auto shape = [y](float px, float py) { return InRoundRect(px, py, 2, y + 2, kPauseW - 4, kPauseH - 4, 16); };
  c.FillRect(0, y, kPauseW, kPauseH, kGold);
  c.RoundRect(6, y + 6, kPauseW - 12, kPauseH - 12, 12, kPanel);
  t.Logo(c, kPauseW / 2, y + 8, "PAUSE", 38, kGold, kOrange, kPanel);
  t.Centred(c, kPauseW / 2, y + 54, "Enterキーで再開", 15, kInk);
  KeyOutside(c, 0, y, kPauseW, kPauseH, shape);
}

Canvas Sheet(Text& t) {
  Canvas c(kSheetW, kSheetH, kWhite);
  // Row 0: burst, blocks 1-4, line bomb, area bomb, empty.
  {
    CellGround(c, 0, 0, kTile);
    c.Disc(16, 16, 15, Rgb8(200, 40, 24), 0.9f);
    c.Polygon(StarPoints(16, 16, 15, 6, 8, 0.2f), Rgb8(248, 144, 24));
    c.Polygon(StarPoints(16, 16, 9, 4, 8, 0.6f), Rgb8(248, 216, 64));
    c.Disc(16, 16, 3.5f, Rgb8(248, 248, 192));
  }
  for (int v = 1; v <= 4; ++v) DrawBlock(c, kTile * v, 0, kTile, v);
  DrawBomb(c, 5 * kTile, 0, kTile, true);
  DrawBomb(c, 6 * kTile, 0, kTile, false);
  CellGround(c, 7 * kTile, 0, kTile);
  // Row 32: the frame plate (tiles the border and the top band; dark text reads on it) and
  // the warning tile of an overflow.
  {
    c.FillShapeShaded(0, 32, kTile, 64, [](float, float) { return true; }, [](float x, float y) {
      // A brushed plate: faint diagonal grain that repeats every 32 pixels both ways.
      const float grain = std::sin((x + y) * 3.14159265f / 8.f) * 0.5f + 0.5f;
      return Mix(Rgb8(172, 180, 206), Rgb8(186, 194, 218), grain);
    });
    c.FillRect(0, 32, kTile, 1, Rgb8(204, 212, 232));
    c.FillRect(0, 63, kTile, 1, Rgb8(150, 158, 188));
    c.Disc(4, 36, 1.6f, Rgb8(144, 152, 184));
    c.Disc(28, 60, 1.6f, Rgb8(208, 216, 236));
  }
  {
    c.FillRect(64, 32, kTile, kTile, Rgb8(120, 16, 24));
    c.RoundRect(65, 33, 30, 30, 6, Rgb8(232, 40, 40));
    c.RoundRect(67, 35, 26, 11, 5, kWhite, 0.25f);
    c.RoundRect(77.5f, 38, 5, 14, 2.5f, Rgb8(248, 232, 96));
    c.Disc(80, 57, 2.6f, Rgb8(248, 232, 96));
  }
  // Row 64: the two menu markers, on the button panel's colour.
  for (int side = 0; side < 2; ++side) {
    const float x0 = side * kMarkerW, cy = kMarkerY + kMarkerH / 2.f;
    c.FillRect(static_cast<int>(x0), kMarkerY, kMarkerW, kMarkerH, kPanel);
    const float tip = side == 0 ? x0 + 16 : x0 + 2, back = side == 0 ? x0 + 3 : x0 + 15;
    c.Polygon({{back, cy - 11}, {tip, cy}, {back, cy + 11}}, Rgb8(120, 80, 16));
    c.Polygon({{back + (side ? -1.f : 1.f), cy - 8}, {tip + (side ? 2.f : -2.f), cy}, {back + (side ? -1.f : 1.f), cy + 8}}, kGold);
  }
  Bar(c, kRiseBarY, Rgb8(240, 112, 56));
  Bar(c, kTimeBarY, Rgb8(64, 200, 168));
  Digits(c);
  Pause(c, t);
  return c;
}

// ---- Help pages ----------------------------------------------------------------------------------

constexpr int kBodyX = 34, kBodyW = 412, kBody = 16, kLead = 23;

void HelpFrame(Canvas& c, Text& t, int page, std::string_view heading) {
  Sky(c, 51 + page, 0.45f);
  c.RoundRect(14, 12, 452, 384, 14, kPanel, 0.9f);
  c.RoundRect(14, 12, 452, 44, 14, Rgb8(48, 56, 136));
  c.FillRect(14, 40, 452, 16, Rgb8(48, 56, 136));
  const std::string tag = "遊び方 " + std::to_string(page + 1) + "/3";
  const int w = t.Line(c, 30, 20, tag, 20, kGold, true);
  t.Line(c, 30 + w + 16, 20, heading, 22, kInk, true);
  // Page dots.
  for (int k = 0; k < 3; ++k) c.Disc(40 + 20 * k, 426, 6, k == page ? kGold : kMuted, k == page ? 1.f : 0.5f);
  const bool last = page == 2;
  const int x = last ? kStartX : kNextX, w2 = last ? kStartW : kNextW;
  Button(c, t, x, kNextY, w2, kNextH, last ? "スタート" : "次へ  ", 18);
  if (!last) c.Polygon({{x + 70.f, kNextY + 12.f}, {x + 80.f, kNextY + 18.5f}, {x + 70.f, kNextY + 25.f}}, kInk);
}

void Arrow(Canvas& c, float x0, float y, float x1, Colour colour) {
  c.Line(x0, y, x1 - 4, y, 2.5f, colour);
  const float d = x1 > x0 ? 1.f : -1.f;
  c.Polygon({{x1, y}, {x1 - 7 * d, y - 5}, {x1 - 7 * d, y + 5}}, colour);
}

Canvas HelpControls(Text& t) {
  Canvas c(kScreen, kScreen);
  HelpFrame(c, t, 0, "ブロックを消そう");
  int y = 68;
  y = t.Paragraph(c, kBodyX, y, kBodyW, "ブロックをクリックすると色が変わります。", kBody, kLead, kInk);
  // The colour cycle: red -> green -> blue -> yellow -> red.
  const int bx = 60, by = y + 18, step = 92;
  for (int v = 1; v <= 4; ++v) {
    DrawBlock(c, bx + (v - 1) * step, by, 36, v);
    t.Centred(c, bx + (v - 1) * step + 18, by + 40, kBlockName[v], 14, kMuted);
    if (v < 4) Arrow(c, bx + (v - 1) * step + 44, by + 18, bx + v * step - 8, kGold);
  }
  c.Line(bx + 3 * step + 40, by + 18, bx + 3 * step + 58, by + 18, 2.5f, kGold);
  c.Line(bx + 3 * step + 58, by + 18, bx + 3 * step + 58, by - 8, 2.5f, kGold);
  c.Line(bx + 3 * step + 58, by - 8, bx + 18, by - 8, 2.5f, kGold);
  c.Polygon({{bx + 18.f, by - 1.f}, {bx + 13.f, by - 9.f}, {bx + 23.f, by - 9.f}}, kGold);
  y = by + 64;
  t.Line(c, kBodyX, y, "左クリック", kBody, kGold, true);
  t.Line(c, kBodyX + 96, y, "次の色へ（赤→緑→青→黄→赤）", kBody, kInk);
  y += kLead;
  t.Line(c, kBodyX, y, "右クリック", kBody, kGold, true);
  t.Line(c, kBodyX + 96, y, "前の色へ（逆の順）", kBody, kInk);
  y += kLead + 8;
  // A group of four.
  static constexpr int kGroup[2][6] = {{3, 1, 1, 2, 4, 3}, {2, 4, 1, 1, 2, 4}};
  const int gx = kBodyX + 6, gy = y;
  for (int r = 0; r < 2; ++r)
    for (int col = 0; col < 6; ++col) DrawBlock(c, gx + col * 26, gy + r * 26, 26, kGroup[r][col]);
  for (auto [col, r] : {std::pair{1, 0}, {2, 0}, {2, 1}, {3, 1}}) {
    const int x = gx + col * 26, y2 = gy + r * 26;
    c.FillRect(x, y2, 26, 2, kGold);
    c.FillRect(x, y2 + 24, 26, 2, kGold);
    c.FillRect(x, y2, 2, 26, kGold);
    c.FillRect(x + 24, y2, 2, 26, kGold);
  }
  t.Paragraph(c, gx + 6 * 26 + 16, gy + 2, kBodyW - 6 * 26 - 24,
              "同じ色がたて・よこに4つ以上つながると消えて得点！", kBody, kLead, kInk);
  y = gy + 62;
  y = t.Paragraph(c, kBodyX, y, kBodyW, "ななめはつながりません。カーソルの下のマスが光ります。", kBody, kLead, kInk);
  y = t.Paragraph(c, kBodyX, y, kBodyW, "ボタンを押したままにすると、少しずつくり返し変わります。", kBody, kLead, kInk);
  t.Paragraph(c, kBodyX, y + 4, kBodyW, "Enterキーで一時停止、もう一度押すと再開します。", kBody, kLead, kGold);
  return c;
}

Canvas HelpChains(Text& t) {
  Canvas c(kScreen, kScreen);
  HelpFrame(c, t, 1, "連鎖と爆弾");
  int y = 68;
  y = t.Paragraph(c, kBodyX, y, kBodyW,
                  "消えたブロックの上にあるブロックは下に落ちます。落ちてまた4つ以上つながると「連鎖」です。", kBody,
                  kLead, kInk);
  y += 6;
  c.RoundRect(kBodyX - 6, y - 4, kBodyW + 12, 84, 8, Rgb8(40, 48, 112), 0.9f);
  t.Line(c, kBodyX + 4, y, "1個の得点 = 5 × (5 × つながった数 − 10)", kBody, kGold, true);
  y += kLead;
  t.Line(c, kBodyX + 4, y, "4個で200点　5個で375点　6個で600点", kBody, kInk);
  y += kLead;
  t.Line(c, kBodyX + 4, y, "連鎖の2段目は2倍、3段目は3倍…と増えます。", kBody, kInk);
  y += kLead + 18;
  DrawBomb(c, kBodyX, y, 36, true);
  t.Line(c, kBodyX + 48, y - 1, "ライン爆弾", kBody, Rgb8(248, 144, 24), true);
  t.Line(c, kBodyX + 48, y + 19, "クリックすると横一列を消します。", kBody, kInk);
  y += 48;
  DrawBomb(c, kBodyX, y, 36, false);
  t.Line(c, kBodyX + 48, y - 1, "エリア爆弾", kBody, Rgb8(240, 96, 200), true);
  t.Line(c, kBodyX + 48, y + 19, "クリックするとまわり3×3マスを消します。", kBody, kInk);
  y += 52;
  t.Paragraph(c, kBodyX, y, kBodyW,
              "爆弾は左右どちらのクリックでも爆発し、消したマス1つにつき50点。巻きこまれた爆弾は爆発しません。", kBody,
              kLead, kInk);
  return c;
}

Canvas HelpRise(Text& t, Build build) {
  Canvas c(kScreen, kScreen);
  HelpFrame(c, t, 2, build == Build::Net ? "せり上がりとあふれ" : "せり上がりとモード");
  int y = 70;
  // The two bars as the game shows them.
  const auto bar = [&](int by, Colour colour, int w, std::string_view label) {
    c.FillRect(kBodyX, by, 200, 10, Rgb8(10, 12, 30));
    c.FillRect(kBodyX, by, w, 10, colour);
    c.FillRect(kBodyX, by, w, 1, Mix(colour, kWhite, 0.5f));
    t.Line(c, kBodyX + 212, by - 5, label, 15, kMuted);
  };
  bar(y, Rgb8(64, 200, 168), 150, "上のバー：残り時間");
  bar(y + 20, Rgb8(240, 112, 56), 60, "下のバー：次のブロックまで");
  y += 42;
  y = t.Paragraph(c, kBodyX, y, kBodyW,
                  "下のバーがなくなると、いちばん上の段に新しいブロックが入ります。だんだん速くなります。", kBody,
                  kLead, kInk);
  y = t.Paragraph(c, kBodyX, y, kBodyW, "ブロックが15個より少なくなると、上の2〜3段にまとめて補充されます。", kBody,
                  kLead, kInk);
  y += 4;
  const char* overflow =
      build == Build::Net
          ? "新しいブロックが入るとき、いちばん上まで積もった列があると「あふれ」！ 得点が半分になり、盤面が新しくなります。"
          : "新しいブロックが入るとき、いちばん上まで積もった列があると「あふれ」！ タイムアタックでは得点が半分になり、盤面が新しくなります。";
  const int lines = static_cast<int>(t.engine.Wrap(Face::PGothic, kBody, false, overflow, kBodyW).size());
  c.RoundRect(kBodyX - 6, y - 3, kBodyW + 12, lines * kLead + 6, 8, Rgb8(112, 24, 40), 0.75f);
  y = t.Paragraph(c, kBodyX, y, kBodyW, overflow, kBody, kLead, kInk);
  y += 10;
  if (build == Build::Net) {
    y = t.Paragraph(c, kBodyX, y, kBodyW,
                    "制限時間は180秒。終わったら名前を入れて、ランキングに挑戦しよう！", kBody, kLead, kGold);
    t.Paragraph(c, kBodyX, y + 10, kBodyW,
                "ヒント：消える場所の上に同じ色を集めておくと、落ちたときに連鎖が起きます。", kBody, kLead, kMuted);
  } else {
    t.Line(c, kBodyX, y, "タイムアタック", kBody, Rgb8(64, 208, 168), true);
    y = t.Paragraph(c, kBodyX + 128, y, kBodyW - 128, "制限時間180秒。", kBody, kLead, kInk);
    t.Line(c, kBodyX, y, "エンドレス", kBody, Rgb8(240, 120, 56), true);
    t.Paragraph(c, kBodyX + 128, y, kBodyW - 128,
                "時間制限なし。あふれたら終了（得点はそのまま）。2000点ふえるごとに速くなります。", kBody, kLead,
                kInk);
  }
  return c;
}

}  // namespace
}  // namespace kelvane::assets

int main(int argc, char** argv) {
  using namespace kelvane::assets;
  std::filesystem::path out;
  Build build = Build::Net;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    else if (std::strcmp(argv[i], "--build") == 0) build = std::strcmp(argv[i + 1], "solo") == 0 ? Build::Solo : Build::Net;
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: make_pictures --out DIR [--build net|solo]\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  TextEngine engine;
  if (!engine.Ready()) return 1;
  Text t{engine};
  bool ok = true;
  Save(Now(t), out / "now.img", ok);
  Save(Title(t), out / "title.img", ok);
  Save(Sheet(t), out / "obj.img", ok, false);
  Save(HelpControls(t), out / "image1.img", ok);
  Save(HelpChains(t), out / "image2.img", ok);
  Save(HelpRise(t, build), out / "image3.img", ok);
  Save(Menu(t), out / "menu.img", ok);
  Save(BigMenu(t), out / "bigmenu.img", ok);
  return ok ? 0 : 1;
}
