#pragma once
// The one link between the UI and a host (the box's native app, the demo host, or a program on
// stdio). The UI sends message texts; the host's messages are queued here from any thread and
// handed to the UI thread in order, between scheduler steps.
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/host_message.h"

namespace protocol {

class HostLink {
 public:
  virtual ~HostLink() = default;
  // Delivers one outbound message text to the host. Never blocks on the host's answer.
  virtual void send(const std::string& text) = 0;

  // Queues a message from the host (thread-safe).
  void post(HostMessage message) {
    std::lock_guard lock(mutex_);
    inbox_.push_back(std::move(message));
  }
  // Takes every queued host message, oldest first (called on the UI thread).
  std::vector<HostMessage> takeInbox() {
    std::lock_guard lock(mutex_);
    std::vector<HostMessage> out(std::make_move_iterator(inbox_.begin()), std::make_move_iterator(inbox_.end()));
    inbox_.clear();
    return out;
  }

 private:
  std::mutex mutex_;
  std::deque<HostMessage> inbox_;
};

}  // namespace protocol
