#pragma once
// Texts in the system font with SDL_ttf. One layout serves measuring and drawing, so a measured
// size is exactly the size of the drawn texture, and a text is laid out once for both. Latin
// text uses a sans font found by fontconfig; characters it lacks (Chinese) come from a
// CJK-capable fallback font.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/display.h"
#include "engine/lru_cache.h"
#include "engine/sdl/handles.h"
#include "engine/text_metrics.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

struct FontFiles {
  std::filesystem::path primary;   // Latin text, and anything else it has glyphs for
  std::filesystem::path fallback;  // CJK characters the primary font lacks
  long primaryIndex = 0, fallbackIndex = 0;  // face index within a font collection
};

// The system's fonts: a sans for Latin text and a sans with CJK glyphs, checked to have them.
// `primaryOverride` (a setting) replaces the Latin font.
FontFiles findSystemFonts(const std::optional<std::filesystem::path>& primaryOverride = std::nullopt);

// One laid-out text: its lines, each a list of runs in one font, at whole-pixel positions.
struct TextLayout {
  struct Run {
    std::string utf8;
    bool fallback = false;  // drawn with the fallback font
    int x = 0;              // from the line's left edge
    int width = 0;
  };
  struct Line {
    std::vector<Run> runs;
    int x = 0;  // alignment offset within the text's width
    int width = 0;
  };
  std::vector<Line> lines;
  int width = 0, height = 0, lineHeight = 0, baseline = 0;
  int pointSize = 0;
};

// What a text's layout and texture depend on: its characters, its size and wrap width in whole
// pixels, and its alignment (its colour is a tint). The view form looks a text up without a copy.
struct TextKeyView {
  std::string_view text;
  int pointSize = 0, wrapWidth = 0;
  TextAlign align = TextAlign::left;
  friend bool operator==(const TextKeyView&, const TextKeyView&) = default;
};
TextKeyView textKeyOf(std::string_view text, const TextStyle& style);

struct TextKey {
  explicit TextKey(const TextKeyView& v) : text(v.text), pointSize(v.pointSize), wrapWidth(v.wrapWidth), align(v.align) {}
  TextKeyView view() const { return {text, pointSize, wrapWidth, align}; }
  std::string text;
  int pointSize, wrapWidth;
  TextAlign align;
};

struct TextKeyHash {
  using is_transparent = void;
  size_t operator()(const TextKeyView& k) const;
  size_t operator()(const TextKey& k) const { return (*this)(k.view()); }
};
struct TextKeyEqual {
  using is_transparent = void;
  static TextKeyView viewOf(const TextKeyView& k) { return k; }
  static TextKeyView viewOf(const TextKey& k) { return k.view(); }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return viewOf(a) == viewOf(b);
  }
};

class SdlTextMetrics : public TextMetrics {
 public:
  // Layouts are kept for reuse within `layoutBudget` bytes (0 keeps none).
  // The default holds a few times what any screen lays out (under 0.1 MiB each so far).
  explicit SdlTextMetrics(FontFiles fonts, size_t layoutBudget = 2u << 20);
  ~SdlTextMetrics() override;
  SdlTextMetrics(const SdlTextMetrics&) = delete;
  SdlTextMetrics& operator=(const SdlTextMetrics&) = delete;

  Size measure(std::string_view text, const TextStyle& style) override;
  // Lines, runs and positions of the text in the style: laid out once, then kept, so that
  // measuring a text and drawing it lay it out once between them.
  std::shared_ptr<const TextLayout> layout(std::string_view text, const TextStyle& style);
  // The text drawn white on transparent at its measured size (the renderer tints it);
  // null for an empty text or when no font could be opened.
  SurfacePtr render(std::string_view text, const TextStyle& style);

  const FontFiles& fonts() const { return files_; }
  bool hasFonts() const { return ttfReady_; }
  // Number of texts laid out so far (a kept layout is not laid out again).
  uint64_t layoutCount() const { return layoutsMade_; }
  // Bytes the kept layouts are counted at, within the layout budget.
  uint64_t layoutBytes() const { return layouts_.cost(); }

 private:
  struct Glyph {
    bool fallback = false;  // drawn with the fallback font
    int advance = 0;        // in pixels, without kerning
  };
  struct Faces {
    TTF_Font* primary = nullptr;
    TTF_Font* fallback = nullptr;
    int lineHeight = 0, ascent = 0;
    std::unordered_map<char32_t, Glyph> glyphs;  // looked up once per character
  };
  // A font file read into memory once for all its sizes: FreeType reads glyphs from it as it
  // needs them, which from a file costs a seek and a read each time.
  struct FontData {
    MemoryPtr bytes;
    size_t size = 0;
    bool read = false;  // tried already
  };

  // The fonts at a point size, opened on first use and kept.
  Faces* faces(int pointSize);
  TTF_Font* openFont(FontData& data, const std::filesystem::path& file, long index, int pointSize);
  const Glyph& glyph(Faces& faces, char32_t c);
  TextLayout makeLayout(const TextKeyView& key);
  // Lays out one paragraph (no "\n") into lines, wrapping at wrapWidth when it is positive.
  void layoutParagraph(Faces& faces, std::u32string_view text, int wrapWidth, std::vector<TextLayout::Line>& out);
  // The line of text[from, to): its runs, split where the font changes, and their shaped widths.
  TextLayout::Line line(Faces& faces, std::u32string_view text, size_t from, size_t to);
  bool usesFallback(const Faces& faces, char32_t c) const;

  FontFiles files_;
  bool ttfReady_ = false;
  FontData primaryData_, fallbackData_;  // before faces_: its fonts read from them
  std::map<int, Faces> faces_;
  LruCache<TextKey, std::shared_ptr<const TextLayout>, TextKeyHash, TextKeyEqual> layouts_;
  uint64_t layoutsMade_ = 0;
};

// Rendered texts as textures, one per (text, size, wrap width, alignment); the colour is a tint,
// so recolouring a text costs nothing. Textures are kept within `byteBudget`, least recently
// used out: the default holds the texts of several screens (the main screen's take 0.3 MiB, the
// game detail's with its description 1.2 more, the top list's 2.5).
class TextCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;  // owned by the cache
    int width = 0, height = 0;
  };
  TextCache(SDL_Renderer* renderer, SdlTextMetrics& metrics, size_t byteBudget = 8u << 20);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture of the text, rendering it on first use; nullptr for an empty text.
  const Entry* get(std::string_view text, const TextStyle& style);
  void clear();
  size_t size() const { return entries_.size(); }
  // Bytes of texture held (width x height x 4 each).
  uint64_t bytesUsed() const { return entries_.cost(); }
  // Number of texts rendered so far (a still screen renders none).
  uint64_t renderCount() const { return renders_; }

 private:
  struct Slot {
    TexturePtr texture;
    Entry entry;
  };
  SDL_Renderer* renderer_;
  SdlTextMetrics& metrics_;
  LruCache<TextKey, Slot, TextKeyHash, TextKeyEqual> entries_;
  uint64_t renders_ = 0;
};

}  // namespace engine::sdl
