#pragma once
// The application shell: start-up, the one handler of host messages, the key pipeline and the
// components of the main screen. Only the shell talks to the host; components report to it by
// events and it drives them by calls.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input.h"
#include "engine/stage.h"
#include "shell/gamepad_indicator.h"
#include "shell/java_emu.h"
#include "shell/key_pipeline.h"
#include "shell/protocol/host_link.h"
#include "shell/protocol/jl_communication.h"
#include "shell/splash.h"

namespace shell {

class Shell {
 public:
  Shell(engine::Stage& stage, HostLink& link);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Handles one message from the host (the inbound event's action, key and data).
  void javaEventHandler(const HostMessage& message);
  // The desktop keyboard, for the development key source (off unless enabled).
  void onKeyboard(const engine::KeyboardInput& input) { keyboardSource_->onKeyboard(input); }
  void setDevKeys(bool enabled) { keyboardSource_->enabled = enabled; }

  const std::string& language() const { return language_; }
  bool isInitReady() const { return isInitReady_; }
  bool isTransAni() const { return isTransAni_; }
  const splash* splashScreen() const { return splash_.get(); }
  const gamePadIndicator* gamepadIndicator() const { return gamepadIndicator_.get(); }
  KeyPipeline& keys() { return keys_; }

  // The focus flag of every component the shell holds, by its name.
  std::vector<std::pair<std::string, bool>> focusStates() const;

 private:
  using Handler = void (Shell::*)(const std::string& data);
  void buildRoutes();
  void onLanguage(const std::string& data);
  void onLoginProgress(const std::string& data);
  void onDeviceCount(const std::string& data);
  void onGamepadKey(const std::string& data);
  void onUserInfo(const std::string& data);

  // Builds the main screen once, in the given language.
  void initWithLang(const std::string& lang);
  void buildFrame(const std::string& suffix);
  void reportPage(std::string_view page);
  std::vector<widgets::FocusComponent*> keyPriority() const;

  engine::Stage& stage_;
  JLCommunication sender_;
  std::string language_ = "EN";
  bool isInitReady_ = false;
  bool isTransAni_ = false;
  std::unique_ptr<splash> splash_;
  std::unique_ptr<javaEmu> keyboardSource_;
  std::unique_ptr<gamePadIndicator> gamepadIndicator_;
  KeyPipeline keys_;
  std::map<std::pair<std::string, std::string>, Handler> routes_;  // (action, key); key "" for any key

  // Layers of the main screen, bottom to top: background, pages and strips, overlay screens,
  // header and footer (drawn above every overlay).
  engine::Group* backgroundLayer_ = nullptr;
  engine::Group* contentLayer_ = nullptr;
  engine::Group* overlayLayer_ = nullptr;
  engine::Group* chromeLayer_ = nullptr;

  // The components of the key priority order; a slot stays empty until its component exists.
  struct Slot {
    const char* name;
    widgets::FocusComponent* component;
  };
  std::vector<Slot> prioritySlots_;
};

}  // namespace shell
