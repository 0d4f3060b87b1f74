#include "shell/key_pipeline.h"

#include <utility>

#include "engine/log.h"

namespace shell {

std::optional<std::string> keyNameForCode(int keyCode) {
  static constexpr std::pair<int, const char*> kTable[] = {
      {4, "back"},   {19, "up"},    {20, "down"},  {21, "left"},      {22, "right"},    {23, "enter"},
      {66, "enter"}, {96, "enter"}, {97, "back"},  {99, "button_x"}, {100, "button_y"},
  };
  for (const auto& [code, name] : kTable) {
    if (code == keyCode) return name;
  }
  return std::nullopt;
}

namespace {
bool isDirection(const std::string& name) { return name == "left" || name == "right" || name == "up" || name == "down"; }
}  // namespace

KeyPipeline::KeyPipeline(engine::Scheduler& scheduler, Shell shell) : scheduler_(scheduler), shell_(std::move(shell)) {}

void KeyPipeline::hostKeyEvent(int keyAction, int keyCode) {
  if (keyAction != 0) {
    continusKeyStop();
    return;
  }
  const widgets::KeyEvent event{keyNameForCode(keyCode).value_or(""), "press"};
  if (event.value == "enter") {
    pressEnterKey(event);
  } else if (isDirection(event.value)) {
    if (isContinus_) return;  // another direction is held: this press is dropped
    pesdoJavaEventHandler(event);
    continusKeyStart(event);
  } else {
    pesdoJavaEventHandler(event);
  }
}

void KeyPipeline::pressEnterKey(const widgets::KeyEvent& event) {
  if (isBlockingEnter_) return;
  pesdoJavaEventHandler(event);
  if (shell_.gameDetailFocused && shell_.gameDetailFocused()) {
    isBlockingEnter_ = true;
    unblockTimer_ = scheduler_.after(kEnterBlock, [this] { isBlockingEnter_ = false; });
  }
}

void KeyPipeline::continusKeyStart(const widgets::KeyEvent& event) {
  repeated_ = event;
  isContinus_ = true;
  heldSince_ = scheduler_.now();
  repeatTimer_ = scheduler_.after(kFirstRepeat, [this] { repeat(kSecondRepeat); });
}

void KeyPipeline::repeat(engine::Millis next) {
  if (!isContinus_) return;
  if (scheduler_.now() - heldSince_ > kLongestHold) {
    engine::log::debug("key '", repeated_.value, "' held for over ", kLongestHold, " ms: taken as released");
    continusKeyStop();
    return;
  }
  pesdoJavaEventHandler(repeated_);
  if (!isContinus_) return;  // the key may have been released by what the repeat did
  repeatTimer_ = scheduler_.after(next, [this] { repeat(kRepeat); });
}

void KeyPipeline::continusKeyStop() {
  isContinus_ = false;
  repeated_ = {};
  repeatTimer_.cancel();
}

void KeyPipeline::pesdoJavaEventHandler(const widgets::KeyEvent& event) {
  if (!shell_.keysOpen || !shell_.keysOpen()) return;
  if (event.value == "button_x") {
    if (shell_.userCentre) shell_.userCentre();
    return;
  }
  if (event.value == "button_y") {
    const bool focused = shell_.deviceManagerFocused && shell_.deviceManagerFocused();
    if (!focused && shell_.openDeviceManager) shell_.openDeviceManager();
    return;
  }
  if (!shell_.priority) return;
  for (widgets::FocusComponent* component : shell_.priority()) {
    if (component != nullptr && component->isOnFocus) {
      component->onKeyEvent(event);
      return;
    }
  }
  engine::log::debug("key '", event.value, "' dropped: nothing has the focus");
}

}  // namespace shell
