// Fuzz target for the decoding of posters (engine/sdl/images.h): the input is the file of a
// poster in the documents folder, drawn through the image cache as the stage draws one: its
// header checked, decoded, prepared in a poster's shape (scaled, corners rounded) and made a
// texture, all in one drawable() call. It must never crash or read past the bytes, and an image
// that is drawn has a texture of the shape's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/display.h"
#include "engine/log.h"
#include "engine/sdl/documents.h"
#include "engine/sdl/images.h"
#include "engine/sdl/platform.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using engine::Folder;
using engine::ImageShape;

const fs::path& documents() {
  static const fs::path folder = fs::temp_directory_path() / ("gc_fuzz_posters_" + std::to_string(::getpid()));
  return folder;
}

struct Drawing {
  engine::sdl::Platform platform{{.headless = true, .fullscreen = false, .windowWidth = 64, .windowHeight = 64, .title = "fuzz"}};
  engine::sdl::ImageCache images{platform.renderer(), {{}, engine::sdl::DocumentsFolder::open(documents())}, nullptr};
};

// A poster of the top list, and a square with a wide radius.
constexpr ImageShape kShapes[] = {{240, 320, 12}, {33, 33, 16}};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::log::setLevel(engine::log::Level::off);
  std::error_code error;
  fs::remove_all(documents(), error);
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(documents(), ignored);
  });
  fs::create_directories(documents());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static Drawing* drawing = new Drawing;  // SDL stays up for the whole run
  const std::string name = "poster.jpg";
  std::ofstream(documents() / name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  for (const ImageShape& shape : kShapes) {
    const auto drawable = drawing->images.drawable(Folder::documents, name, 0, shape);
    if (!drawable) continue;
    fuzzing::require(drawable->texture != nullptr, "a drawn image has a texture");
    fuzzing::require(drawable->width > 0 && drawable->height > 0, "a drawn image has a size");
    fuzzing::require(drawable->width <= shape.width && drawable->height <= shape.height, "a drawn image fits its shape");
  }
  drawing->images.forget(Folder::documents, name);
  return 0;
}
