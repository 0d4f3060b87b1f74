#pragma once
// A host that records every message text the UI sends, for scenario tests.
#include <string>
#include <vector>

#include "protocol/host_link.h"

namespace testing_support {

class RecordingHost : public protocol::HostLink {
 public:
  void send(const std::string& text) override { sent.push_back(text); }
  // The messages sent since the last call.
  std::vector<std::string> take() {
    auto out = std::move(sent);
    sent.clear();
    return out;
  }
  std::vector<std::string> sent;
};

}  // namespace testing_support
