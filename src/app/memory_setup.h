#pragma once
// The C library's allocator, set up for a box with little memory. Every thread that allocates
// gets an arena of its own by default (up to eight per core), and memory freed inside an arena
// stays resident; the demo host's server threads and the video decoders would each hold one.
namespace app {

// Few arenas, and large blocks (wall pictures, the canvas) mapped on their own, so that freeing one
// hands its pages back at once. Called first thing in main, before any thread starts. The
// environment's own settings (MALLOC_ARENA_MAX, GLIBC_TUNABLES) win when given.
void setUpAllocator();

// Hands the allocator's free memory back to the system at quiet moments: once the user has
// stopped for a while after some input (a screen changed, a list scrolled), at most once in a
// while, never in a frame's work. Times are the caller's milliseconds.
class MemoryReturn {
 public:
  static constexpr double kQuietMs = 3000;     // no input for this long
  static constexpr double kMinGapMs = 20000;   // between two hand-backs

  // Some input arrived.
  void input(double nowMs) {
    lastInput_ = nowMs;
    pending_ = true;
  }
  // Whether now is a quiet moment to hand memory back; true once per quiet moment.
  bool due(double nowMs);
  // Hands the free memory back if now is such a moment; true if it did.
  bool pass(double nowMs);

 private:
  double lastInput_ = 0;
  double lastReturn_ = -kMinGapMs;
  bool pending_ = false;
};

}  // namespace app
