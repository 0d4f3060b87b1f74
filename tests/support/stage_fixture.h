#pragma once
// A stage on the virtual clock with approximate text metrics: for logic tests that draw nothing.
#include <gtest/gtest.h>

#include "engine/scheduler.h"
#include "engine/stage.h"
#include "engine/text_metrics.h"

namespace testing_support {

class StageTest : public ::testing::Test {
 protected:
  engine::Scheduler scheduler;
  engine::ApproximateTextMetrics metrics;
  engine::Stage stage{scheduler, metrics};
  engine::Group& root() { return stage.root(); }
  void advance(engine::Millis ms) { scheduler.advance(ms); }
};

}  // namespace testing_support
