#pragma once
// The drawing backend headless (offscreen window, software renderer) around a stage on the
// virtual clock, with scratch folders for image files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstdint>
#include <filesystem>

#include "support/scratch_folder.h"
#include <optional>
#include <string>
#include <vector>

#include "engine/sdl/documents.h"
#include "engine/sdl/images.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/text.h"
#include "engine/sheets.h"
#include "engine/stage.h"

namespace render_testing {

using testing_support::ScratchFolder;

// Pixels of one colour per column band: a row-major RGBA image, for writePng.
inline std::vector<uint8_t> solidRgba(int width, int height, const std::vector<uint32_t>& columnsRgb, uint8_t alpha = 255) {
  std::vector<uint8_t> px;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Integer division splits the width into equal bands: with width 8 and two colours, columns
      // 0 to 3 give index 0 and 4 to 7 give 1. The list needs at least one colour.
      const uint32_t c = columnsRgb[static_cast<size_t>(x) * columnsRgb.size() / static_cast<size_t>(width)];
      px.insert(px.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), alpha});
    }
  }
  return px;
}

struct Backend {
  explicit Backend(int windowWidth = 1280, int windowHeight = 720, std::filesystem::path assets = {},
                   std::optional<engine::sdl::DocumentsFolder> documents = std::nullopt)
      : Backend(engine::sdl::PlatformOptions{true, false, windowWidth, windowHeight, "render test"}, std::move(assets),
                std::move(documents)) {}
  // On a window of the platform's options: headless, or a window with the renderer they ask for.
  Backend(const engine::sdl::PlatformOptions& options, std::filesystem::path assets,
          std::optional<engine::sdl::DocumentsFolder> documents = std::nullopt)
      : platform(options),
        images(platform.renderer(), {std::move(assets), std::move(documents)}, &sheets),
        renderer(platform.renderer(), images, metrics) {}

  // Members are built in the order declared here, whatever the initialiser list says. The platform
  // must precede the images and the renderer, which use its renderer; the sheets must precede the
  // images, which keep working with their address.
  engine::sdl::Platform platform;
  engine::sdl::SdlTextMetrics metrics{engine::sdl::findSystemFonts()};
  engine::Scheduler scheduler;
  engine::Stage stage{scheduler, metrics};
  engine::SheetTable sheets;
  engine::sdl::ImageCache images;
  engine::sdl::CanvasRenderer renderer;
};

// Signed channels, so that the differences in near can be negative before abs.
struct Rgb {
  int r, g, b;
};
inline Rgb rgbOf(uint32_t argb) { return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)}; }

// A pixel equals the colour within tolerance (per channel).
inline ::testing::AssertionResult near(uint32_t argb, Rgb want, int tolerance = 2) {
  const Rgb got = rgbOf(argb);
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b << ") is not (" << want.r << ", "
                                       << want.g << ", " << want.b << ")";
}

}  // namespace render_testing
