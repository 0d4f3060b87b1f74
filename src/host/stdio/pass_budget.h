#pragma once
// How much of one pass of the program's real-clock loop the work queued for it may take (the
// bridge's input lines, the host's messages), so that a flood of it still leaves the clock
// stepping and the canvas drawn every pass: what does not fit waits for the next pass.
#include <cstddef>
#include <functional>
#include <utility>

namespace host::stdio {

struct PassBudget {
  std::size_t items = 256;  // at most this many pieces of work a pass
  double ms = 8;            // and none begun once this many real milliseconds have passed
};

// Counts one pass's work against its budget, on a clock of real milliseconds read at the start
// and before each piece after the first (which always runs, so that every pass makes progress).
class BudgetMeter {
 public:
  BudgetMeter(PassBudget budget, std::function<double()> nowMs)
      : budget_(budget), nowMs_(std::move(nowMs)), start_(nowMs_()) {}

  // Whether another piece of work may begin now; counts it when it may.
  bool take() {
    if (taken_ >= budget_.items) return false;
    if (taken_ > 0 && nowMs_() - start_ >= budget_.ms) return false;
    ++taken_;
    return true;
  }

 private:
  PassBudget budget_;
  std::function<double()> nowMs_;
  double start_;
  std::size_t taken_ = 0;
};

}  // namespace host::stdio
