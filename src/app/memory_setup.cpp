#include "app/memory_setup.h"

#include <malloc.h>

#include <cstdlib>

namespace app {

void setUpAllocator() {
#if defined(__GLIBC__)
  const bool tuned = std::getenv("GLIBC_TUNABLES") != nullptr;
  // Two arenas: the UI thread's and one shared by the rest, which allocate little and seldom.
  if (!tuned && std::getenv("MALLOC_ARENA_MAX") == nullptr) mallopt(M_ARENA_MAX, 2);
  // Blocks of 2 MiB and more (wall pictures, the canvas, the renderer's scratch surfaces) mapped
  // on their own at a fixed threshold: the C library raises it after every large free otherwise,
  // up to 32 MiB, and the freed blocks then stay in the heap as holes. Smaller blocks (posters,
  // scaled copies) stay in the heap: mapped and faulted in afresh each time, they cost frames
  // (a focus move's frames took a fifth more CPU with a threshold of 256 KiB).
  if (!tuned && std::getenv("MALLOC_MMAP_THRESHOLD_") == nullptr) mallopt(M_MMAP_THRESHOLD, 2 * 1024 * 1024);
#endif
}

bool MemoryReturn::due(double nowMs) {
  if (!pending_ || nowMs - lastInput_ < kQuietMs || nowMs - lastReturn_ < kMinGapMs) return false;
  pending_ = false;
  lastReturn_ = nowMs;
  return true;
}

bool MemoryReturn::pass(double nowMs) {
  if (!due(nowMs)) return false;
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  return true;
}

}  // namespace app
