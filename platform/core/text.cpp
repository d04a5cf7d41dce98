#include "platform/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/blend.h"
#include "core/text_trace.h"
#include "core/utf8.h"
#include "platform/canvas.h"

namespace platform {
namespace detail {

// FreeType's library and the one lock its objects need. The text engine and every font made
// from it share it, so a font held anywhere (in a static object destroyed after the engine, on
// another thread) keeps its library, and the lock that guards it, alive until it goes.
struct FreeTypeLibrary {
  std::mutex lock;
  FT_Library library = nullptr;

  FreeTypeLibrary() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  ~FreeTypeLibrary() {
    if (library) FT_Done_FreeType(library);
  }
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
};

struct Glyph {
  int left = 0, top = 0;  // bitmap origin from the pen position on the baseline
  int width = 0, rows = 0;
  int advance = 0;
  std::vector<std::uint8_t> alpha;  // width x rows coverage, 0..255
};

struct FontData {
  // First member, so it is released last: after the face is done with.
  std::shared_ptr<FreeTypeLibrary> freetype;
  FontSpec spec;
  std::string file;
  FontMetrics metrics;
  FT_Face face = nullptr;
  double pixelSize = 0;
  // Filled lazily under freetype->lock; FontData is otherwise immutable once published.
  mutable std::unordered_map<char32_t, Glyph> glyphs;

  FontData(std::shared_ptr<FreeTypeLibrary> ft, FT_Face f) : freetype(std::move(ft)), face(f) {}
  // The last holder of a font may drop it on any thread; FreeType's face list is the library's.
  ~FontData() {
    std::lock_guard<std::mutex> hold(freetype->lock);
    FT_Done_Face(face);
  }
  FontData(const FontData&) = delete;
  FontData& operator=(const FontData&) = delete;
};

}  // namespace detail

namespace {

// The font cache and fontconfig, over the one FreeType library of the process. FreeType objects
// are not thread-safe, so every use (loading faces, rasterising glyphs, the cache) holds the
// library's lock. Fonts never depend on the engine itself: see FreeTypeLibrary.
struct TextEngine {
  std::shared_ptr<detail::FreeTypeLibrary> freetype = std::make_shared<detail::FreeTypeLibrary>();
  std::mutex& lock = freetype->lock;
  bool fontconfigReady = false;
  bool warned = false;
  std::map<std::tuple<std::string, int, int, bool, bool>, std::shared_ptr<const detail::FontData>> fonts;  // by request
  std::map<std::string, std::string> fileByFamily;

  TextEngine() { fontconfigReady = FcInit() == FcTrue; }
  ~TextEngine() {
    fonts.clear();
    // Hands fontconfig's caches back, so a leak checker at exit sees only real leaks. Fonts
    // still held elsewhere need only FreeType.
    if (fontconfigReady) FcFini();
  }
};

TextEngine& Engine() {
  static TextEngine engine;
  return engine;
}

// Which IPA family stands in for a face the programs name. The fixed-pitch Windows gothic faces
// (and every unknown face, as the Windows font mapper would pick a Japanese gothic for them) map
// to IPAGothic; the proportional ones to IPAPGothic.
std::string FamilyFor(std::string_view face) {
  static const std::string_view proportional[] = {"ＭＳ Ｐゴシック", "MS PGothic", "MS UI Gothic",
                                                  "IPAPGothic"};
  for (auto p : proportional)
    if (face == p) return "IPAPGothic";
  return "IPAGothic";
}

bool HasJapanese(FcPattern* p) {
  FcCharSet* cs = nullptr;
  return FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) == FcResultMatch && cs &&
         FcCharSetHasChar(cs, 0x3042) && FcCharSetHasChar(cs, 0x9023);
}

// Finds the font file for `family` through fontconfig; falls back to any font with Japanese.
std::string FindFile(TextEngine& e, const std::string& family) {
  if (auto it = e.fileByFamily.find(family); it != e.fileByFamily.end()) return it->second;
  std::string file;
  if (e.fontconfigReady) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcChar8* path = nullptr;
    if (match && HasJapanese(match) && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      // Debian reaches the IPA fonts through alternatives links; name the real file.
      std::error_code ec;
      const auto real = std::filesystem::canonical(reinterpret_cast<const char*>(path), ec);
      file = ec ? std::string(reinterpret_cast<const char*>(path)) : real.string();
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pat);
  }
  e.fileByFamily[family] = file;
  return file;
}

std::shared_ptr<const detail::FontData> Load(TextEngine& e, const FontSpec& spec, const std::string& file) {
  if (!e.freetype->library || file.empty()) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(e.freetype->library, file.c_str(), 0, &face) != 0) return nullptr;
  // Made only here and dropped under the lock the caller holds: the face is done with directly
  // on every failure below, never through ~FontData (which takes the lock itself).
  const auto fail = [face]() -> std::shared_ptr<const detail::FontData> {
    FT_Done_Face(face);
    return nullptr;
  };

  // GDI's cell height is the font's Windows ascent + descent; the em is smaller for fonts whose
  // outlines reach above or below it.
  double up = face->units_per_EM, asc = face->ascender, desc = -face->descender;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->usWinAscent) {
    asc = os2->usWinAscent;
    desc = os2->usWinDescent;
  }
  if (up <= 0 || asc + desc <= 0) return fail();
  int h = spec.height == 0 ? 16 : spec.height;
  double em;
  FontMetrics m;
  if (h > 0) {
    em = h * up / (asc + desc);
    m.ascent = static_cast<int>(std::lround(asc * em / up));
    m.height = h;
    m.descent = h - m.ascent;
  } else {
    em = -static_cast<double>(h);
    m.ascent = static_cast<int>(std::lround(asc * em / up));
    m.descent = static_cast<int>(std::lround(desc * em / up));
    m.height = m.ascent + m.descent;
  }
  if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0) return fail();
  m.averageWidth = static_cast<int>(std::lround(em / 2));
  auto data = std::make_shared<detail::FontData>(e.freetype, face);
  data->spec = spec;
  data->file = file;
  data->metrics = m;
  data->pixelSize = em;
  return data;
}

const detail::Glyph& GlyphOf(const detail::FontData& f, char32_t cp) {
  auto it = f.glyphs.find(cp);
  if (it != f.glyphs.end()) return it->second;
  detail::Glyph g;
  FT_Face face = f.face;
  const bool aa = f.spec.antialias;
  const FT_Int32 flags = FT_LOAD_NO_BITMAP | (aa ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  if (FT_Load_Char(face, cp, flags) == 0) {
    FT_GlyphSlot slot = face->glyph;
    if (f.spec.weight >= 600) FT_GlyphSlot_Embolden(slot);
    if (f.spec.italic) FT_GlyphSlot_Oblique(slot);
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, aa ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
      const FT_Bitmap& b = slot->bitmap;
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.width = static_cast<int>(b.width);
      g.rows = static_cast<int>(b.rows);
      g.alpha.resize(static_cast<std::size_t>(g.width) * g.rows);
      for (int y = 0; y < g.rows; ++y) {
        const unsigned char* src = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
        for (int x = 0; x < g.width; ++x) {
          std::uint8_t a;
          if (b.pixel_mode == FT_PIXEL_MODE_MONO)
            a = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
          else
            a = src[x];
          g.alpha[static_cast<std::size_t>(y) * g.width + x] = a;
        }
      }
    }
  }
  return f.glyphs.emplace(cp, std::move(g)).first->second;
}

}  // namespace

const FontMetrics& Font::Metrics() const {
  static const FontMetrics none;
  return data_ ? data_->metrics : none;
}
const FontSpec& Font::Spec() const {
  static const FontSpec none;
  return data_ ? data_->spec : none;
}
const std::string& Font::File() const {
  static const std::string none;
  return data_ ? data_->file : none;
}

Font OpenFont(const FontSpec& spec) {
  TextEngine& e = Engine();
  std::lock_guard<std::mutex> hold(e.lock);
  const std::string file = FindFile(e, FamilyFor(spec.face));
  // Programs that make a font for every line of text (as some do) find it here.
  auto key = std::make_tuple(spec.face, spec.height, spec.weight, spec.antialias, spec.italic);
  if (auto it = e.fonts.find(key); it != e.fonts.end()) return Font(it->second);
  auto data = Load(e, spec, file);
  if (!data) {
    if (!e.warned) {
      std::fprintf(stderr,
                   "platform: no Japanese font found for \"%s\" (install fonts-ipafont-gothic); "
                   "text will not be drawn\n",
                   spec.face.c_str());
      e.warned = true;
    }
    return Font();
  }
  e.fonts[key] = data;
  return Font(data);
}

namespace {
// Never destroyed: text drawn from a static object's destructor at exit still finds it.
core::TextTrace& Trace() {
  static auto* trace = new core::TextTrace;
  return *trace;
}
int DrawTextNow(const PixelView& dst, const Font& font, int x, int y, std::string_view utf8,
                const TextStyle& style);
}  // namespace

void core::SetTextTrace(TextTrace trace) { Trace() = std::move(trace); }

int core::DrawChromeText(const PixelView& dst, const Font& font, int x, int y, std::string_view utf8,
                         const TextStyle& style) {
  return DrawTextNow(dst, font, x, y, utf8, style);
}

int DrawText(const PixelView& dst, const Font& font, int x, int y, std::string_view utf8,
             const TextStyle& style) {
  if (const auto& trace = Trace()) trace(core::TextTraceEntry{utf8, x, y, style.color, font.Spec()});
  return DrawTextNow(dst, font, x, y, utf8, style);
}

namespace {
// Positions are worked in 64 bits: a text placed at the ends of int draws its visible part (or
// nothing) without overflowing.
int DrawTextNow(const PixelView& dst, const Font& font, int x, int y, std::string_view utf8,
                const TextStyle& style) {
  const detail::FontData* f = font.Data();
  if (!f) return 0;
  const Size box = MeasureText(font, utf8);
  const bool canDraw = dst.data && dst.width > 0 && dst.height > 0;
  if (!canDraw) return box.width;
  if (style.opaque) {
    const auto edge = [](long long v) {
      return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    };
    FillRect(dst, Rect{x, y, edge(static_cast<long long>(x) + box.width), edge(static_cast<long long>(y) + box.height)},
             style.background);
  }
  std::lock_guard<std::mutex> hold(f->freetype->lock);
  const long long baseline = static_cast<long long>(y) + f->metrics.ascent;
  const int bpp = BytesPerPixel(dst.format);
  const bool alpha = HasAlpha(dst.format);
  const std::uint8_t cb = BlueOf(style.color), cg = GreenOf(style.color), cr = RedOf(style.color);
  long long pen = x;
  ForEachCodePoint(utf8, [&](char32_t cp) {
    if (cp < 0x20 || cp == 0x7F) return;
    const detail::Glyph& g = GlyphOf(*f, cp);
    const long long gx = pen + g.left, gy = baseline - g.top;
    pen += g.advance;
    if (gx >= dst.width || gy >= dst.height || gx + g.width <= 0 || gy + g.rows <= 0) return;
    for (int row = 0; row < g.rows; ++row) {
      const long long py = gy + row;
      if (py < 0 || py >= dst.height) continue;
      std::uint8_t* line = dst.Row(static_cast<int>(py));
      for (int col = 0; col < g.width; ++col) {
        const long long px = gx + col;
        if (px < 0 || px >= dst.width) continue;
        const unsigned a = g.alpha[static_cast<std::size_t>(row) * g.width + col];
        core::BlendOver(line + px * bpp, alpha, cb, cg, cr, a);
      }
    }
  });
  return static_cast<int>(std::min<long long>(pen - x, INT_MAX));
}
}  // namespace

Size MeasureText(const Font& font, std::string_view utf8) {
  const detail::FontData* f = font.Data();
  if (!f) return {};
  std::lock_guard<std::mutex> hold(f->freetype->lock);
  long long width = 0;
  ForEachCodePoint(utf8, [&](char32_t cp) {
    if (cp < 0x20 || cp == 0x7F) return;
    width += GlyphOf(*f, cp).advance;
  });
  return Size{static_cast<int>(std::min<long long>(width, INT_MAX)), f->metrics.height};
}

}  // namespace platform
