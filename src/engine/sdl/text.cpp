#include "engine/sdl/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/log.h"

namespace engine::sdl {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxPointSize = 400;
constexpr const char* kDefaultPrimary = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDefaultFallback = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
constexpr std::u32string_view kLatinProbe = U"AagQ09";
constexpr std::u32string_view kCjkProbe = U"推荐游戏中文";  // common hanzi a CJK font must have

struct FontMatch {
  fs::path file;
  long index = 0;
};

// The best font for the fontconfig pattern that has every probe character.
std::optional<FontMatch> matchFont(const char* patternText, std::u32string_view probe) {
  if (FcInit() == FcFalse) return std::nullopt;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(patternText));
  if (pattern == nullptr) return std::nullopt;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  std::optional<FontMatch> found;
  for (int i = 0; set != nullptr && i < set->nfont && !found; ++i) {
    FcPattern* font = set->fonts[i];
    FcCharSet* charset = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) continue;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    const bool hasAll = std::all_of(probe.begin(), probe.end(), [&](char32_t c) { return FcCharSetHasChar(charset, c) == FcTrue; });
    if (!hasAll) continue;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    found = FontMatch{fs::path(reinterpret_cast<const char*>(file)), index};
  }
  if (set != nullptr) FcFontSetDestroy(set);
  FcPatternDestroy(pattern);
  return found;
}

bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

bool isCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that must not start a line, and that must not end one.
bool noBreakBefore(char32_t c) {
  static constexpr std::u32string_view kClosing = U"、。，．！？）」』】》〉：；,.!?)]}%·～ー";
  return kClosing.find(c) != std::u32string_view::npos;
}
bool noBreakAfter(char32_t c) {
  static constexpr std::u32string_view kOpening = U"（「『【《〈([{";
  return kOpening.find(c) != std::u32string_view::npos;
}

// A line may break before position k of the paragraph (0 < k < size).
bool canBreakBefore(std::u32string_view t, size_t k) {
  const char32_t before = t[k - 1], after = t[k];
  if (isBlank(after)) return false;
  if (isBlank(before)) return true;
  if (!isCjk(before) && !isCjk(after)) return false;
  return !noBreakBefore(after) && !noBreakAfter(before);
}

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    char32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    bool valid = length > 0 && i + static_cast<size_t>(length) <= s.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      valid = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and out-of-range values are as invalid as broken sequences.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (valid && (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
    if (!valid) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (cp == U'\t') cp = U' ';
    if (cp != U'\r') out.push_back(cp);
    i += static_cast<size_t>(length);
  }
  return out;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

int pointSizeOf(double fontSize) {
  if (!std::isfinite(fontSize)) return 1;
  return static_cast<int>(std::clamp(std::lround(fontSize), 1L, long{kMaxPointSize}));
}

int wrapWidthOf(double wrapWidth) {
  if (!std::isfinite(wrapWidth) || wrapWidth <= 0) return 0;
  return static_cast<int>(std::min(wrapWidth, 1e6));
}

std::string cacheKey(std::string_view text, const TextStyle& style) {
  std::string key = std::to_string(pointSizeOf(style.fontSize)) + '|' + std::to_string(wrapWidthOf(style.wrapWidth)) + '|' +
                    std::to_string(static_cast<int>(style.align)) + '|';
  key += text;
  return key;
}

}  // namespace

FontFiles findSystemFonts(const std::optional<fs::path>& primaryOverride) {
  FontFiles files;
  std::error_code ec;
  if (primaryOverride && fs::is_regular_file(*primaryOverride, ec)) {
    files.primary = *primaryOverride;
  } else {
    if (primaryOverride) log::warn("font not found, using the system font: ", primaryOverride->string());
    const auto latin = matchFont("sans-serif:lang=en", kLatinProbe);
    files.primary = latin ? latin->file : fs::path(kDefaultPrimary);
    files.primaryIndex = latin ? latin->index : 0;
  }
  const auto cjk = matchFont("sans-serif:lang=zh-cn", kCjkProbe);
  files.fallback = cjk ? cjk->file : fs::path(kDefaultFallback);
  files.fallbackIndex = cjk ? cjk->index : 0;
  FcFini();  // fontconfig is needed only to find the files
  log::debug("fonts: ", files.primary.string(), " and ", files.fallback.string());
  return files;
}

SdlTextMetrics::SdlTextMetrics(FontFiles fonts) : files_(std::move(fonts)) {
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) log::error("text engine failed to start: ", TTF_GetError());
}

SdlTextMetrics::~SdlTextMetrics() {
  for (auto& [size, f] : faces_) {
    if (f.primary != nullptr) TTF_CloseFont(f.primary);
    if (f.fallback != nullptr) TTF_CloseFont(f.fallback);
  }
  if (ttfReady_) TTF_Quit();
}

const SdlTextMetrics::Faces* SdlTextMetrics::faces(int pointSize) {
  if (!ttfReady_) return nullptr;
  if (auto it = faces_.find(pointSize); it != faces_.end()) return it->second.primary != nullptr ? &it->second : nullptr;
  Faces f;
  f.primary = TTF_OpenFontIndex(files_.primary.string().c_str(), pointSize, files_.primaryIndex);
  f.fallback = TTF_OpenFontIndex(files_.fallback.string().c_str(), pointSize, files_.fallbackIndex);
  if (f.primary == nullptr && f.fallback != nullptr) std::swap(f.primary, f.fallback);
  if (f.primary == nullptr) {
    log::error("no font could be opened: ", files_.primary.string());
  } else {
    // One line height for every text of a size, whichever fonts it uses.
    int descent = 0;
    for (TTF_Font* font : {f.primary, f.fallback}) {
      if (font == nullptr) continue;
      f.ascent = std::max(f.ascent, TTF_FontAscent(font));
      descent = std::max(descent, -TTF_FontDescent(font));
      f.lineHeight = std::max(f.lineHeight, TTF_FontLineSkip(font));
    }
    f.lineHeight = std::max(f.lineHeight, f.ascent + descent);
    if (f.fallback != nullptr && TTF_GlyphIsProvided32(f.fallback, kCjkProbe[0]) == 0) {
      log::warn("the fallback font has no Chinese glyphs: ", files_.fallback.string());
    }
  }
  auto& stored = faces_[pointSize] = f;
  return stored.primary != nullptr ? &stored : nullptr;
}

bool SdlTextMetrics::usesFallback(const Faces& f, char32_t c) const {
  if (f.fallback == nullptr || c < 0x80) return false;
  return TTF_GlyphIsProvided32(f.primary, c) == 0 && TTF_GlyphIsProvided32(f.fallback, c) != 0;
}

std::vector<TextLayout::Run> SdlTextMetrics::runs(const Faces& f, std::u32string_view text, size_t from, size_t to) {
  std::vector<TextLayout::Run> out;
  int x = 0;
  size_t i = from;
  while (i < to) {
    TextLayout::Run run;
    run.fallback = usesFallback(f, text[i]);
    while (i < to && usesFallback(f, text[i]) == run.fallback) appendUtf8(run.utf8, text[i++]);
    int w = 0, h = 0;
    TTF_SizeUTF8(run.fallback ? f.fallback : f.primary, run.utf8.c_str(), &w, &h);
    run.x = x;
    run.width = w;
    x += w;
    out.push_back(std::move(run));
  }
  return out;
}

int SdlTextMetrics::spanWidth(const Faces& f, std::u32string_view text, size_t from, size_t to) {
  int width = 0;
  for (const auto& run : runs(f, text, from, to)) width += run.width;
  return width;
}

void SdlTextMetrics::layoutParagraph(const Faces& f, std::u32string_view t, int wrap, std::vector<TextLayout::Line>& out) {
  auto emit = [&](size_t from, size_t to) {
    TextLayout::Line line;
    line.runs = runs(f, t, from, to);
    for (const auto& r : line.runs) line.width += r.width;
    out.push_back(std::move(line));
  };
  auto trimEnd = [&](size_t from, size_t to) {
    while (to > from && isBlank(t[to - 1])) --to;
    return to;
  };
  if (wrap <= 0 || t.empty()) {
    emit(0, t.size());
    return;
  }
  size_t start = 0;
  while (start < t.size()) {
    // The furthest break whose line still fits.
    std::optional<size_t> fits;
    for (size_t k = start + 1; k <= t.size(); ++k) {
      if (k < t.size() && !canBreakBefore(t, k)) continue;
      if (spanWidth(f, t, start, trimEnd(start, k)) > wrap) break;
      fits = k;
    }
    size_t end = fits.value_or(start);
    if (!fits) {
      // A word longer than the line: cut it between characters, keeping at least one.
      end = start + 1;
      while (end < t.size() && spanWidth(f, t, start, end + 1) <= wrap) ++end;
    }
    emit(start, trimEnd(start, end));
    start = end;
    while (start < t.size() && isBlank(t[start])) ++start;
  }
}

TextLayout SdlTextMetrics::layout(std::string_view text, const TextStyle& style) {
  TextLayout result;
  result.pointSize = pointSizeOf(style.fontSize);
  const Faces* f = faces(result.pointSize);
  if (f == nullptr) return result;
  const std::u32string all = decodeUtf8(text);
  const int wrap = wrapWidthOf(style.wrapWidth);
  size_t start = 0;
  while (true) {
    const size_t end = std::min(all.find(U'\n', start), all.size());
    layoutParagraph(*f, std::u32string_view(all).substr(start, end - start), wrap, result.lines);
    if (end >= all.size()) break;
    start = end + 1;
  }
  for (const auto& line : result.lines) result.width = std::max(result.width, line.width);
  for (auto& line : result.lines) {
    const int room = result.width - line.width;
    line.x = style.align == TextAlign::left ? 0 : style.align == TextAlign::center ? room / 2 : room;
  }
  result.lineHeight = f->lineHeight;
  result.baseline = f->ascent;
  result.height = f->lineHeight * static_cast<int>(result.lines.size());
  return result;
}

Size SdlTextMetrics::measure(std::string_view text, const TextStyle& style) {
  const TextLayout l = layout(text, style);
  if (l.lines.empty()) return ApproximateTextMetrics().measure(text, style);  // no font at all
  return {static_cast<double>(l.width), static_cast<double>(l.height)};
}

SurfacePtr SdlTextMetrics::render(std::string_view text, const TextStyle& style) {
  const TextLayout l = layout(text, style);
  const Faces* f = faces(l.pointSize);
  if (f == nullptr || l.width <= 0 || l.height <= 0) return nullptr;
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, l.width, l.height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) return nullptr;
  // White and transparent underneath, so blending the glyphs in keeps their edges white.
  SDL_FillRect(surface.get(), nullptr, 0x00FFFFFFu);
  const SDL_Color white{255, 255, 255, 255};
  for (size_t i = 0; i < l.lines.size(); ++i) {
    const auto& line = l.lines[i];
    const int top = static_cast<int>(i) * l.lineHeight;
    for (const auto& run : line.runs) {
      if (run.width <= 0) continue;
      TTF_Font* font = run.fallback ? f->fallback : f->primary;
      const SurfacePtr glyphs(TTF_RenderUTF8_Blended(font, run.utf8.c_str(), white));
      if (!glyphs) continue;
      SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
      SDL_Rect at{line.x + run.x, top + l.baseline - TTF_FontAscent(font), glyphs->w, glyphs->h};
      SDL_BlitSurface(glyphs.get(), nullptr, surface.get(), &at);
    }
  }
  return surface;
}

TextCache::TextCache(SDL_Renderer* renderer, SdlTextMetrics& metrics, size_t maxEntries)
    : renderer_(renderer), metrics_(metrics), maxEntries_(std::max<size_t>(1, maxEntries)) {}

TextCache::~TextCache() { clear(); }

const TextCache::Entry* TextCache::get(std::string_view text, const TextStyle& style) {
  std::string key = cacheKey(text, style);
  if (auto it = entries_.find(key); it != entries_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    return it->second.entry.texture != nullptr ? &it->second.entry : nullptr;
  }
  while (entries_.size() >= maxEntries_ && !lru_.empty()) {
    auto old = entries_.find(lru_.back());
    lru_.pop_back();
    if (old == entries_.end()) continue;
    entries_.erase(old);
  }
  TexturePtr texture;
  Entry entry;
  if (const SurfacePtr surface = metrics_.render(text, style)) {
    ++renders_;
    texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    entry.texture = texture.get();
    entry.width = surface->w;
    entry.height = surface->h;
    if (!texture) {
      log::debug("text too large to draw (", entry.width, " x ", entry.height, ")");
    } else {
      SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    }
  }
  // Texts that draw nothing are remembered too, so they are not laid out on every frame.
  lru_.push_front(key);
  auto& slot = entries_[std::move(key)] = Slot{std::move(texture), entry, lru_.begin()};
  return slot.entry.texture != nullptr ? &slot.entry : nullptr;
}

void TextCache::clear() {
  entries_.clear();
  lru_.clear();
}

}  // namespace engine::sdl
