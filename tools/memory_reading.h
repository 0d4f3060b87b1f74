#pragma once
// What the test tools read of the program's memory: the resident memory from /proc/self/status
// and what each cache says it holds. The monkey and the soak print and record the same figures.
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "app/app.h"
#include "engine/sdl/scaled_copies.h"
#include "engine/sdl/shapes.h"

namespace tools {

constexpr double kMiB = 1024.0 * 1024.0;

// A figure of /proc/self/status in MiB ("VmRSS:", the resident memory; "RssAnon:", the part of
// it that is the program's own, not the pages of the libraries and files it maps); -1 when it
// cannot be read.
inline double statusMiB(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::strtod(line.c_str() + field.size(), nullptr) / 1024.0;  // in kB
  }
  return -1;
}
inline double residentMiB() { return statusMiB("VmRSS:"); }

// The caches' own counts: MiB held and entries.
struct CacheReading {
  double images = 0, scaled = 0, shapes = 0, texts = 0, layouts = 0;
  std::size_t imageCount = 0, scaledCount = 0, shapeCount = 0, textCount = 0;
};

inline CacheReading readCaches(app::App& app) {
  auto& renderer = app.canvasRenderer();
  const auto* scaled = renderer.scaledCopies();
  CacheReading r;
  r.images = static_cast<double>(app.images().bytesUsed()) / kMiB;
  r.imageCount = app.images().texturesHeld();
  r.scaled = scaled ? static_cast<double>(scaled->bytesUsed()) / kMiB : 0;
  r.scaledCount = scaled ? scaled->size() : 0;
  r.shapes = static_cast<double>(renderer.shapes().bytesUsed()) / kMiB;
  r.shapeCount = renderer.shapes().size();
  r.texts = static_cast<double>(renderer.texts().bytesUsed()) / kMiB;
  r.textCount = renderer.texts().size();
  r.layouts = static_cast<double>(app.textMetrics().layoutBytes()) / kMiB;
  return r;
}

}  // namespace tools
