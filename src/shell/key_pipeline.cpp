/*
 * Turns the host's raw key codes into key events and delivers each to the focused component. A
 * press goes to the alert first; after that enter may be blocked, a direction starts repeating on
 * timers, and other keys are delivered once. First presses and repeats meet in one handler, which
 * checks again whether keys are open and who has the focus.
 */
#include "shell/key_pipeline.h"

#include <utility>

#include "engine/log.h"

namespace shell {

using widgets::Key;

std::optional<Key> keyForCode(int keyCode) {
  static constexpr std::pair<int, Key> kTable[] = {
      {4, Key::back},   {19, Key::up},    {20, Key::down}, {21, Key::left},    {22, Key::right},    {23, Key::enter},
      {66, Key::enter}, {96, Key::enter}, {97, Key::back}, {99, Key::buttonX}, {100, Key::buttonY},
  };
  for (const auto& [code, key] : kTable) {
    if (code == keyCode) return key;
  }
  return std::nullopt;
}

KeyPipeline::KeyPipeline(engine::Scheduler& scheduler, Shell shell) : scheduler_(scheduler), shell_(std::move(shell)) {}

void KeyPipeline::hostKeyEvent(int keyAction, int keyCode) {
  // Any action but 0 counts as a release and stops the repeat, whichever key it names.
  if (keyAction != 0) {
    continusKeyStop();
    return;
  }
  // An unmapped code gives an event without a key; it is still offered to the alert and the
  // focused component.
  const widgets::KeyEvent event{keyForCode(keyCode), widgets::KeyPhase::press};
  // Like a platform's dialog the alert takes the press before anything acts on it: it neither
  // starts a repeat nor meets the enter block.
  if (alertTakes(event)) return;
  if (event.value == Key::enter) {
    pressEnterKey(event);
  } else if (widgets::directionOf(event)) {
    if (isContinus_) return;  // another direction is held: this press is dropped
    pesdoJavaEventHandler(event);
    continusKeyStart(event);
  } else {
    pesdoJavaEventHandler(event);
  }
}

bool KeyPipeline::alertTakes(const widgets::KeyEvent& event) { return shell_.alert && shell_.alert(event); }

void KeyPipeline::pressEnterKey(const widgets::KeyEvent& event) {
  if (isBlockingEnter_) return;
  pesdoJavaEventHandler(event);
  // Asked after the press was handled, so the very enter that opens a detail also starts the
  // block, and a quick second press can't act on it.
  if (shell_.gameDetailFocused && shell_.gameDetailFocused()) {
    isBlockingEnter_ = true;
    unblockTimer_ = scheduler_.after(kEnterBlock, [this] { isBlockingEnter_ = false; });
  }
}

void KeyPipeline::continusKeyStart(const widgets::KeyEvent& event) {
  repeated_ = event;
  isContinus_ = true;
  // The waits are kFirstRepeat, then kSecondRepeat, then kRepeat for all that follow.
  repeatTimer_ = scheduler_.after(kFirstRepeat, [this] { repeat(kSecondRepeat); });
}

void KeyPipeline::repeat(engine::Millis next) {
  if (!isContinus_) return;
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
  if (alertTakes(event)) return;  // a repeat or the keyboard source while the alert is shown
  if (!shell_.keysOpen || !shell_.keysOpen()) return;
  if (event.value == Key::buttonX) {
    if (shell_.userCentre) shell_.userCentre();
    return;
  }
  if (event.value == Key::buttonY) {
    const bool focused = shell_.deviceManagerFocused && shell_.deviceManagerFocused();
    if (!focused && shell_.openDeviceManager) shell_.openDeviceManager();
    return;
  }
  if (!shell_.priority) return;
  // The order of the list decides: the first focused component takes the key and later ones never
  // see it.
  for (widgets::FocusComponent* component : shell_.priority()) {
    if (component != nullptr && component->isOnFocus) {
      component->onKeyEvent(event);
      return;
    }
  }
  const std::string_view name = event.value ? widgets::keyName(*event.value) : "without a name";
  engine::log::debug("key '", name, "' dropped: nothing has the focus");
}

}  // namespace shell
