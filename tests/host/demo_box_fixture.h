#pragma once
// A demo box on the manual clock, without a catalogue, over a state folder that outlives it, so
// that a test can start it again over what it kept; the UI's side speaks to it through the
// protocol's sender.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/scheduler.h"
#include "host/demo/demo_host.h"
#include "protocol/jl_communication.h"
#include "support/scratch_folder.h"

namespace host_testing {

class DemoBoxTest : public ::testing::Test {
 protected:
  static constexpr engine::Millis kLatency = 40;

  testing_support::ScratchFolder state;
  engine::Scheduler clock;
  std::unique_ptr<host::demo::DemoHost> host;
  std::unique_ptr<protocol::JLCommunication> ui;

  // (Re)starts the box in the language, with what `configure` adds to its options.
  void startBox(std::string language = "EN", const std::function<void(host::demo::DemoHostOptions&)>& configure = {}) {
    ui.reset();
    host.reset();
    host::demo::DemoHostOptions options;
    options.language = std::move(language);
    options.latencyMs = kLatency;
    options.dataFolder = "no-catalogue-here";
    options.stateFolder = state.path();
    if (configure) configure(options);
    host = std::make_unique<host::demo::DemoHost>(clock, options);
    ui = std::make_unique<protocol::JLCommunication>(*host);
  }
};

}  // namespace host_testing
