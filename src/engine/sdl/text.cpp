#include "engine/sdl/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <limits>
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

// The last of the indexes 0, 1, 2, ... (as many as `exists` admits) for which `fits` holds, when
// it holds for every index up to some point and for none after it; nullopt when it does not
// hold for index 0. Gallops from `guess` (which must exist) and then halves, so a good guess
// costs two tests and a bad one a few more.
template <class Exists, class Fits>
std::optional<size_t> lastFitting(size_t guess, const Exists& exists, const Fits& fits) {
  size_t lo = 0, hi = 0;  // lo fits; hi does not, or is past the last index
  if (fits(guess)) {
    lo = guess;
    for (size_t step = 1;; step *= 2) {
      hi = lo + step;
      if (!exists(hi) || !fits(hi)) break;
      lo = hi;
    }
  } else {
    hi = guess;
    for (size_t step = 1;; step *= 2) {
      if (hi == 0) return std::nullopt;
      lo = step < hi ? hi - step : 0;
      if (fits(lo)) break;
      hi = lo;
    }
  }
  while (hi - lo > 1) {
    const size_t mid = lo + (hi - lo) / 2;
    if (exists(mid) && fits(mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace

TextKeyView textKeyOf(std::string_view text, const TextStyle& style) {
  return {text, pointSizeOf(style.fontSize), wrapWidthOf(style.wrapWidth), style.align};
}

size_t TextKeyHash::operator()(const TextKeyView& k) const {
  size_t h = std::hash<std::string_view>{}(k.text);
  for (const size_t part : {static_cast<size_t>(k.pointSize), static_cast<size_t>(k.wrapWidth), static_cast<size_t>(k.align)}) {
    h ^= part + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  }
  return h;
}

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

SdlTextMetrics::SdlTextMetrics(FontFiles fonts, size_t layoutBudget) : files_(std::move(fonts)), layouts_(layoutBudget) {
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

SdlTextMetrics::Faces* SdlTextMetrics::faces(int pointSize) {
  if (!ttfReady_) return nullptr;
  if (auto it = faces_.find(pointSize); it != faces_.end()) return it->second.primary != nullptr ? &it->second : nullptr;
  Faces f;
  f.primary = openFont(primaryData_, files_.primary, files_.primaryIndex, pointSize);
  f.fallback = openFont(fallbackData_, files_.fallback, files_.fallbackIndex, pointSize);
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
  auto& stored = faces_[pointSize] = std::move(f);
  return stored.primary != nullptr ? &stored : nullptr;
}

TTF_Font* SdlTextMetrics::openFont(FontData& data, const fs::path& file, long index, int pointSize) {
  if (!data.read) {
    data.read = true;
    data.bytes.reset(SDL_LoadFile(file.string().c_str(), &data.size));
    if (!data.bytes || data.size > static_cast<size_t>(std::numeric_limits<int>::max())) {
      log::debug("font file unreadable: ", file.string());
      data.bytes.reset();
    }
  }
  if (!data.bytes) return nullptr;
  SDL_RWops* source = SDL_RWFromConstMem(data.bytes.get(), static_cast<int>(data.size));
  return source != nullptr ? TTF_OpenFontIndexRW(source, 1, pointSize, index) : nullptr;
}

bool SdlTextMetrics::usesFallback(const Faces& f, char32_t c) const {
  if (f.fallback == nullptr || c < 0x80) return false;
  return TTF_GlyphIsProvided32(f.primary, c) == 0 && TTF_GlyphIsProvided32(f.fallback, c) != 0;
}

const SdlTextMetrics::Glyph& SdlTextMetrics::glyph(Faces& f, char32_t c) {
  const auto [it, added] = f.glyphs.try_emplace(c);
  if (added) {
    it->second.fallback = usesFallback(f, c);
    int advance = 0;
    if (TTF_GlyphMetrics32(it->second.fallback ? f.fallback : f.primary, c, nullptr, nullptr, nullptr, nullptr, &advance) == 0) {
      it->second.advance = std::max(advance, 0);
    }
  }
  return it->second;
}

TextLayout::Line SdlTextMetrics::line(Faces& f, std::u32string_view text, size_t from, size_t to) {
  TextLayout::Line out;
  size_t i = from;
  while (i < to) {
    TextLayout::Run run;
    run.fallback = glyph(f, text[i]).fallback;
    while (i < to && glyph(f, text[i]).fallback == run.fallback) appendUtf8(run.utf8, text[i++]);
    // The shaped width, kerning and all: what the run draws as.
    int w = 0, h = 0;
    TTF_SizeUTF8(run.fallback ? f.fallback : f.primary, run.utf8.c_str(), &w, &h);
    run.x = out.width;
    run.width = w;
    out.width += w;
    out.runs.push_back(std::move(run));
  }
  return out;
}

// A line ends at the furthest break opportunity at which it (without its trailing blanks) fits
// the width; a word wider than the whole line is cut between characters, keeping at least one.
// Each line's end is guessed from the sum of cached glyph advances and then settled by shaping
// the line, whose width alone decides, as it is the width drawn: a paragraph costs one pass over
// its characters and a few shapings of each line.
void SdlTextMetrics::layoutParagraph(Faces& f, std::u32string_view t, int wrap, std::vector<TextLayout::Line>& out) {
  const size_t n = t.size();
  if (wrap <= 0 || n == 0) {
    out.push_back(line(f, t, 0, n));
    return;
  }
  // advanceTo[k]: the advances of t[0, k); inkTo[k]: the end of t[0, k) without trailing blanks;
  // breaks: the positions a line may end at, in order.
  std::vector<int> advanceTo(n + 1, 0);
  std::vector<size_t> inkTo(n + 1, 0), breaks;
  for (size_t k = 1; k <= n; ++k) {
    advanceTo[k] = advanceTo[k - 1] + glyph(f, t[k - 1]).advance;
    inkTo[k] = isBlank(t[k - 1]) ? inkTo[k - 1] : k;
    if (k == n || canBreakBefore(t, k)) breaks.push_back(k);
  }
  const auto trimEnd = [&](size_t from, size_t to) { return std::max(from, inkTo[to]); };

  // The last line shaped that fitted, kept for emitting it.
  TextLayout::Line fitted;
  size_t fittedFrom = 0, fittedTo = 0;
  const auto fitsWidth = [&](size_t from, size_t to) {
    TextLayout::Line candidate = line(f, t, from, to);
    if (candidate.width > wrap) return false;
    fitted = std::move(candidate);
    fittedFrom = from;
    fittedTo = to;
    return true;
  };

  size_t start = 0, firstBreak = 0;  // breaks[firstBreak] is the first break after start
  while (start < n) {
    while (breaks[firstBreak] <= start) ++firstBreak;
    const auto breakAt = [&](size_t i) { return breaks[firstBreak + i]; };
    const auto hasBreak = [&](size_t i) { return firstBreak + i < breaks.size(); };
    const auto estimate = [&](size_t to) { return advanceTo[to] - advanceTo[start]; };
    // The guess: the last break whose estimated line fits (the first, if none does).
    const auto from = breaks.begin() + static_cast<std::ptrdiff_t>(firstBreak);
    const auto estimatedFits = static_cast<size_t>(
        std::partition_point(from, breaks.end(), [&](size_t k) { return estimate(trimEnd(start, k)) <= wrap; }) - from);
    size_t end = 0;
    const auto fit = lastFitting(estimatedFits > 0 ? estimatedFits - 1 : 0, hasBreak,
                                 [&](size_t i) { return fitsWidth(start, trimEnd(start, breakAt(i))); });
    if (fit) {
      end = breakAt(*fit);
    } else {
      // Cut i ends at start + 1 + i: the first character stays whatever its width.
      const auto cutExists = [&](size_t i) { return start + 1 + i <= n; };
      const auto cutFits = [&](size_t i) { return fitsWidth(start, start + 1 + i) || i == 0; };
      const auto first = advanceTo.begin() + static_cast<std::ptrdiff_t>(start) + 1;
      const auto estimatedCuts = static_cast<size_t>(std::upper_bound(first, advanceTo.end(), advanceTo[start] + wrap) - first);
      end = start + 1 + *lastFitting(estimatedCuts > 1 ? estimatedCuts - 1 : 0, cutExists, cutFits);
    }
    const size_t lineEnd = trimEnd(start, end);
    // Only a paragraph's indent can make an empty line here, when the word after it is too wide
    // for the line: the indent is dropped instead.
    if (lineEnd > start || end == n) {
      out.push_back(fittedFrom == start && fittedTo == lineEnd ? std::move(fitted) : line(f, t, start, lineEnd));
    }
    start = end;
    while (start < n && isBlank(t[start])) ++start;
  }
}

TextLayout SdlTextMetrics::makeLayout(const TextKeyView& key) {
  TextLayout result;
  result.pointSize = key.pointSize;
  Faces* f = faces(key.pointSize);
  if (f == nullptr) return result;
  const std::u32string all = decodeUtf8(key.text);
  size_t start = 0;
  while (true) {
    const size_t end = std::min(all.find(U'\n', start), all.size());
    layoutParagraph(*f, std::u32string_view(all).substr(start, end - start), key.wrapWidth, result.lines);
    if (end >= all.size()) break;
    start = end + 1;
  }
  for (const auto& line : result.lines) result.width = std::max(result.width, line.width);
  for (auto& line : result.lines) {
    const int room = result.width - line.width;
    line.x = key.align == TextAlign::left ? 0 : key.align == TextAlign::center ? room / 2 : room;
  }
  result.lineHeight = f->lineHeight;
  result.baseline = f->ascent;
  result.height = f->lineHeight * static_cast<int>(result.lines.size());
  return result;
}

std::shared_ptr<const TextLayout> SdlTextMetrics::layout(std::string_view text, const TextStyle& style) {
  const TextKeyView key = textKeyOf(text, style);
  if (const auto* kept = layouts_.find(key)) return *kept;
  auto made = std::make_shared<const TextLayout>(makeLayout(key));
  ++layoutsMade_;
  if (layouts_.budget() == 0) return made;
  size_t bytes = sizeof(TextLayout) + 2 * text.size();  // the key's copy and the runs' text
  for (const auto& line : made->lines) bytes += sizeof(line) + line.runs.size() * sizeof(TextLayout::Run);
  return layouts_.insert(TextKey(key), std::move(made), bytes);
}

Size SdlTextMetrics::measure(std::string_view text, const TextStyle& style) {
  const auto l = layout(text, style);
  if (l->lines.empty()) return ApproximateTextMetrics().measure(text, style);  // no font at all
  return {static_cast<double>(l->width), static_cast<double>(l->height)};
}

SurfacePtr SdlTextMetrics::render(std::string_view text, const TextStyle& style) {
  const auto l = layout(text, style);
  const Faces* f = faces(l->pointSize);
  if (f == nullptr || l->width <= 0 || l->height <= 0) return nullptr;
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, l->width, l->height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) return nullptr;
  // White and transparent underneath, so blending the glyphs in keeps their edges white.
  SDL_FillRect(surface.get(), nullptr, 0x00FFFFFFu);
  const SDL_Color white{255, 255, 255, 255};
  for (size_t i = 0; i < l->lines.size(); ++i) {
    const auto& line = l->lines[i];
    const int top = static_cast<int>(i) * l->lineHeight;
    for (const auto& run : line.runs) {
      if (run.width <= 0) continue;
      TTF_Font* font = run.fallback ? f->fallback : f->primary;
      const SurfacePtr glyphs(TTF_RenderUTF8_Blended(font, run.utf8.c_str(), white));
      if (!glyphs) continue;
      SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
      SDL_Rect at{line.x + run.x, top + l->baseline - TTF_FontAscent(font), glyphs->w, glyphs->h};
      SDL_BlitSurface(glyphs.get(), nullptr, surface.get(), &at);
    }
  }
  return surface;
}

TextCache::TextCache(SDL_Renderer* renderer, SdlTextMetrics& metrics, size_t byteBudget)
    : renderer_(renderer), metrics_(metrics), entries_(byteBudget) {}

TextCache::~TextCache() { clear(); }

const TextCache::Entry* TextCache::get(std::string_view text, const TextStyle& style) {
  const TextKeyView key = textKeyOf(text, style);
  if (const auto* kept = entries_.find(key)) return kept->texture ? &kept->entry : nullptr;
  Slot slot;
  if (const SurfacePtr surface = metrics_.render(text, style)) {
    ++renders_;
    slot.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    slot.entry = {slot.texture.get(), surface->w, surface->h};
    if (!slot.texture) {
      log::debug("text too large to draw (", slot.entry.width, " x ", slot.entry.height, ")");
    } else {
      SDL_SetTextureBlendMode(slot.entry.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(slot.entry.texture, SDL_ScaleModeLinear);
    }
  }
  // Texts that draw nothing are remembered too, so they are not laid out on every frame.
  const size_t pixels = slot.texture ? static_cast<size_t>(slot.entry.width) * static_cast<size_t>(slot.entry.height) : 0;
  const size_t bytes = sizeof(Slot) + text.size() + 4 * pixels;
  const Slot& stored = entries_.insert(TextKey(key), std::move(slot), bytes);
  return stored.texture ? &stored.entry : nullptr;
}

void TextCache::clear() { entries_.clear(); }

}  // namespace engine::sdl
