#pragma once
// Texts in the system font with SDL_ttf. One layout routine serves measuring and drawing, so a
// measured size is exactly the size of the drawn texture. Latin text uses a sans font found by
// fontconfig; characters it lacks (Chinese) come from a CJK-capable fallback font.
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/display.h"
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

class SdlTextMetrics : public TextMetrics {
 public:
  explicit SdlTextMetrics(FontFiles fonts);
  ~SdlTextMetrics() override;
  SdlTextMetrics(const SdlTextMetrics&) = delete;
  SdlTextMetrics& operator=(const SdlTextMetrics&) = delete;

  Size measure(std::string_view text, const TextStyle& style) override;
  // Lines, runs and positions of the text in the style.
  TextLayout layout(std::string_view text, const TextStyle& style);
  // The text drawn white on transparent at its measured size (the renderer tints it);
  // null for an empty text or when no font could be opened.
  SurfacePtr render(std::string_view text, const TextStyle& style);

  const FontFiles& fonts() const { return files_; }
  bool hasFonts() const { return ttfReady_; }

 private:
  struct Faces {
    TTF_Font* primary = nullptr;
    TTF_Font* fallback = nullptr;
    int lineHeight = 0, ascent = 0;
  };
  // The fonts at a point size, opened on first use and kept.
  const Faces* faces(int pointSize);
  // Lays out one paragraph (no "\n") into lines, wrapping at wrapWidth when it is positive.
  void layoutParagraph(const Faces& faces, std::u32string_view text, int wrapWidth, std::vector<TextLayout::Line>& out);
  // The runs of text[from, to), split where the font changes.
  std::vector<TextLayout::Run> runs(const Faces& faces, std::u32string_view text, size_t from, size_t to);
  int spanWidth(const Faces& faces, std::u32string_view text, size_t from, size_t to);
  bool usesFallback(const Faces& faces, char32_t c) const;

  FontFiles files_;
  bool ttfReady_ = false;
  std::map<int, Faces> faces_;
};

// Rendered texts as textures, one per (text, size, wrap width, alignment); the colour is a tint,
// so recolouring a text costs nothing. At most `maxEntries` textures, least recently used out.
class TextCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;  // owned by the cache
    int width = 0, height = 0;
  };
  TextCache(SDL_Renderer* renderer, SdlTextMetrics& metrics, size_t maxEntries = 512);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture of the text, rendering it on first use; nullptr for an empty text.
  const Entry* get(std::string_view text, const TextStyle& style);
  void clear();
  size_t size() const { return entries_.size(); }
  // Number of texts rendered so far (a still screen renders none).
  uint64_t renderCount() const { return renders_; }

 private:
  struct Slot {
    TexturePtr texture;
    Entry entry;
    std::list<std::string>::iterator lru;
  };
  SDL_Renderer* renderer_;
  SdlTextMetrics& metrics_;
  size_t maxEntries_;
  std::unordered_map<std::string, Slot> entries_;
  std::list<std::string> lru_;
  uint64_t renders_ = 0;
};

}  // namespace engine::sdl
