#pragma once
// The device manager's part of the shell: it builds the screen, opens it from the top strip and
// with the Y key, turns its events into the host's settings and gamepad requests and page
// reports, and feeds it the host's device status, gamepads, storages and progress reports.
#include <memory>
#include <string>
#include <vector>

#include "shell/feature.h"

namespace device {
class deviceManager;
}

namespace shell {

class DeviceManagerFeature : public ShellFeature {
 public:
  DeviceManagerFeature();
  ~DeviceManagerFeature() override;

  void build(ShellContext& context, const std::string& lang) override;

  // The screen, once built.
  device::deviceManager* screen() const { return screen_.get(); }

 private:
  void open();
  void registerEvents();
  void registerHostMessages();

  ShellContext* context_ = nullptr;
  std::unique_ptr<device::deviceManager> screen_;
  std::vector<engine::Subscription> hostMessages_;  // last: they end before the screen goes
};

}  // namespace shell
