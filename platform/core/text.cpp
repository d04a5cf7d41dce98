#include "platform/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/text_trace.h"
#include "core/utf8.h"

namespace platform {
namespace detail {

struct Glyph {
  int left = 0, top = 0;  // bitmap origin from the pen position on the baseline
  int width = 0, rows = 0;
  int advance = 0;
  std::vector<std::uint8_t> alpha;  // width x rows coverage, 0..255
};

struct FontData {
  FontSpec spec;
  std::string file;
  FontMetrics metrics;
  FT_Face face = nullptr;
  double pixelSize = 0;
  // Filled lazily under the engine lock; FontData is otherwise immutable once published.
  mutable std::unordered_map<char32_t, Glyph> glyphs;

  ~FontData() {
    if (face) FT_Done_Face(face);
  }
};

}  // namespace detail

namespace {

// The one FreeType library of the process and the font cache. FreeType objects are not
// thread-safe, so every use (loading and rasterising glyphs) holds `lock`.
struct TextEngine {
  std::mutex lock;
  FT_Library library = nullptr;
  bool fontconfigReady = false;
  bool warned = false;
  std::map<std::tuple<std::string, int, int, bool, bool>, std::shared_ptr<const detail::FontData>> fonts;  // by request
  std::map<std::string, std::string> fileByFamily;

  TextEngine() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
    fontconfigReady = FcInit() == FcTrue;
  }
  ~TextEngine() {
    fonts.clear();
    if (library) FT_Done_FreeType(library);
    // Hands fontconfig's caches back, so a leak checker at exit sees only real leaks.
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
  if (!e.library || file.empty()) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(e.library, file.c_str(), 0, &face) != 0) return nullptr;
  auto data = std::make_shared<detail::FontData>();
  data->face = face;
  data->spec = spec;
  data->file = file;

  // GDI's cell height is the font's Windows ascent + descent; the em is smaller for fonts whose
  // outlines reach above or below it.
  double up = face->units_per_EM, asc = face->ascender, desc = -face->descender;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->usWinAscent) {
    asc = os2->usWinAscent;
    desc = os2->usWinDescent;
  }
  if (up <= 0 || asc + desc <= 0) return nullptr;
  int h = spec.height == 0 ? 16 : spec.height;
  double em;
  FontMetrics& m = data->metrics;
  if (h > 0) {
    em = h * up / (asc + desc);
    m.ascent = static_cast<int>(std::lround(asc * em / up));
    m.height = h;
    m.descent = h - m.ascent;
  } else {
    em = -h;
    m.ascent = static_cast<int>(std::lround(asc * em / up));
    m.descent = static_cast<int>(std::lround(desc * em / up));
    m.height = m.ascent + m.descent;
  }
  data->pixelSize = em;
  if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0) return nullptr;
  m.averageWidth = static_cast<int>(std::lround(em / 2));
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

inline std::uint8_t Mix(std::uint8_t d, std::uint8_t c, unsigned a) {
  return static_cast<std::uint8_t>((d * (255 - a) + c * a + 127) / 255);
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
core::TextTrace& Trace() {
  static core::TextTrace trace;
  return trace;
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
int DrawTextNow(const PixelView& dst, const Font& font, int x, int y, std::string_view utf8,
                const TextStyle& style) {
  const detail::FontData* f = font.Data();
  if (!f) return 0;
  const Size box = MeasureText(font, utf8);
  const bool canDraw = dst.data && dst.width > 0 && dst.height > 0;
  if (canDraw && style.opaque) {
    const int bpp = BytesPerPixel(dst.format);
    for (int yy = std::max(y, 0); yy < std::min(y + box.height, dst.height); ++yy)
      for (int xx = std::max(x, 0); xx < std::min(x + box.width, dst.width); ++xx) {
        std::uint8_t* p = dst.Row(yy) + xx * bpp;
        p[0] = BlueOf(style.background);
        p[1] = GreenOf(style.background);
        p[2] = RedOf(style.background);
      }
  }
  if (!canDraw) return box.width;
  std::lock_guard<std::mutex> hold(Engine().lock);
  const int baseline = y + f->metrics.ascent;
  const int bpp = BytesPerPixel(dst.format);
  const std::uint8_t cb = BlueOf(style.color), cg = GreenOf(style.color), cr = RedOf(style.color);
  int pen = x;
  ForEachCodePoint(utf8, [&](char32_t cp) {
    if (cp < 0x20 || cp == 0x7F) return;
    const detail::Glyph& g = GlyphOf(*f, cp);
    const int gx = pen + g.left, gy = baseline - g.top;
    for (int row = 0; row < g.rows; ++row) {
      const int py = gy + row;
      if (py < 0 || py >= dst.height) continue;
      std::uint8_t* line = dst.Row(py);
      for (int col = 0; col < g.width; ++col) {
        const int px = gx + col;
        if (px < 0 || px >= dst.width) continue;
        const unsigned a = g.alpha[static_cast<std::size_t>(row) * g.width + col];
        if (a == 0) continue;
        std::uint8_t* p = line + px * bpp;
        p[0] = Mix(p[0], cb, a);
        p[1] = Mix(p[1], cg, a);
        p[2] = Mix(p[2], cr, a);
      }
    }
    pen += g.advance;
  });
  return pen - x;
}
}  // namespace

Size MeasureText(const Font& font, std::string_view utf8) {
  const detail::FontData* f = font.Data();
  if (!f) return {};
  std::lock_guard<std::mutex> hold(Engine().lock);
  int width = 0;
  ForEachCodePoint(utf8, [&](char32_t cp) {
    if (cp < 0x20 || cp == 0x7F) return;
    width += GlyphOf(*f, cp).advance;
  });
  return Size{width, f->metrics.height};
}

}  // namespace platform
