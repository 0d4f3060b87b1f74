#pragma once
// Key events by name, so that tests read like the behaviour they check: key("right"). A name
// that names no key fails the test instead of sending nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "widgets/key_event.h"

namespace testing_support {

// The key of a name ("up", "down", "left", "right", "enter", "back", "button_x", "button_y").
inline std::optional<widgets::Key> keyOf(std::string_view name) {
  const auto key = widgets::keyNamed(name);
  if (!key) ADD_FAILURE() << "no key is named \"" << name << "\"";
  return key;
}

// A press of the named key, as the host's keys reach a component.
inline widgets::KeyEvent key(std::string_view name) { return {keyOf(name), widgets::KeyPhase::press}; }

// A press of a key code without a name.
inline widgets::KeyEvent unnamedKey() { return {std::nullopt, widgets::KeyPhase::press}; }

}  // namespace testing_support
