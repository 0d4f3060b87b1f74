#include "widgets/top_selector.h"

#include "engine/sheets.h"

namespace widgets {

namespace {

constexpr std::string_view kAvatarPrefix = "tolvane_";
// Avatar names this long carry their prefix already; shorter ones ("icon7") get it added.
constexpr size_t kPrefixedAvatarLength = 9;
// A name wider than the button keeps the button's right edge; the avatar then sits this far
// left of the name's width, measured from the strip's origin.
constexpr double kAvatarXBeforeWideName = 145;

}  // namespace

topSelector::topSelector(engine::Group& parent, const std::string& suffix)
    : SelectorStrip(parent, kChannel,
                    {.slideTime = kSlideTime, .currentWithFocus = ButtonMode::selected,
                     .currentWithoutFocus = ButtonMode::normal}),
      sheetFile(engine::sheetFileName("topSelector", suffix)) {
  redBackdrop = highlight->add<engine::Image>(frame(kRedFrame), kRedWidth, kRedHeight);
  redBackdrop->setName("redBackdrop");
  redBackdrop->setY(kRedY);
  redBackdrop->setVisible(false);  // shown only while the strip has the focus

  userIcon = view->add<engine::Image>(frame(kUserIconFrame), kIconSize, kIconSize);
  userIcon->setName("userIcon");
  userIcon->setAnchor(0, 0);
  deviceIcon = view->add<engine::Image>(frame(kDeviceIconFrame), kIconSize, kIconSize);
  deviceIcon->setName("deviceIcon");
  deviceIcon->setAnchor(0, 0);
  deviceIcon->setX(kDeviceIconX);

  addButton(frame(1), frame(2), kButtonWidth, kButtonHeight, kUserX, kButtonY);
  addButton(frame(3), frame(4), kButtonWidth, kButtonHeight, kDeviceX, kButtonY);
}

std::optional<int> topSelector::avatarFrame(std::string_view avatar) {
  std::string full(avatar);
  if (full.size() < kPrefixedAvatarLength) full.insert(0, kAvatarPrefix);
  for (int n = 0; n < kAvatarCount; ++n) {
    if (full == std::string(kAvatarPrefix) + "icon" + std::to_string(n)) return kFirstAvatarFrame + n;
  }
  return std::nullopt;
}

void topSelector::clickButton() {
  if (focusedButtonId == kUserButton) report(events::loadPanel, "userLogin");
  if (focusedButtonId == kDeviceButton) report(events::loadPanel, "deviceManager");
}

void topSelector::login(const std::string& name, std::string_view avatar) {
  StripButton& user = buttons[kUserButton - 1];
  double width = kButtonWidth;
  if (name.empty()) {
    // Nothing to show in place of the label: keep the user-centre label.
    user.replaceLooks(*user.view->add<engine::Image>(frame(1), kButtonWidth, kButtonHeight),
                      *user.view->add<engine::Image>(frame(2), kButtonWidth, kButtonHeight));
  } else {
    const engine::TextStyle style{.fontSize = kNameFontSize};
    auto* resting = user.view->add<engine::Text>(name, style);
    resting->setAlpha(kNameRestingAlpha);
    auto* bright = user.view->add<engine::Text>(name, style);
    user.replaceLooks(*resting, *bright);
    // The name arrives bright, whatever the strip's focus; the next change of the current
    // button gives the button the look of its mode again.
    resting->setVisible(false);
    bright->setVisible(true);
    width = bright->width();
  }
  userName = name;

  // An avatar we have no picture for shows the user-centre icon in the avatar's place.
  userIcon->setSource(frame(avatarFrame(avatar).value_or(kUserIconFrame)));
  userIcon->setSize(kAvatarSize, kAvatarSize);
  if (width > kButtonWidth) {
    placeUserButton(kUserX + kButtonWidth / 2 - width / 2);
    userIcon->setPosition(kAvatarXBeforeWideName - width, kAvatarInset);
  } else {
    // A name that fits leaves the button where it stands, unless a wider one had moved it.
    if (user.view->x() != kUserX) placeUserButton(kUserX);
    userIcon->setPosition(kAvatarInset, kAvatarInset);
  }
}

void topSelector::logout() {
  userName.reset();
  userIcon->setSource(frame(kUserIconFrame));
  userIcon->setSize(kIconSize, kIconSize);
  userIcon->setPosition(0, 0);
  StripButton& user = buttons[kUserButton - 1];
  user.replaceLooks(*user.view->add<engine::Image>(frame(1), kButtonWidth, kButtonHeight),
                    *user.view->add<engine::Image>(frame(2), kButtonWidth, kButtonHeight));
  placeUserButton(kUserX);
}

// The highlight goes with the user button whichever button is current: the name is what the
// strip shows first after a login, and the next move slides the highlight from there.
void topSelector::placeUserButton(double x) {
  buttons[kUserButton - 1].view->setX(x);
  placeHighlightAt(x);
}

void topSelector::onFocus(std::optional<Direction> direction) {
  (void)direction;
  isOnFocus = true;
  setButtonFocusById(focusedButtonId);
  redBackdrop->setVisible(true);
}

void topSelector::lostFocus() {
  isOnFocus = false;
  setButtonFocusById(focusedButtonId);
  redBackdrop->setVisible(false);
}

void topSelector::onKeyEvent(const KeyEvent& event) {
  if (!isOnFocus) return;
  if (event.value == Key::left) {
    goLeft();
  } else if (event.value == Key::right) {
    goRight();
  } else if (event.value == Key::down) {
    report(events::focusLost, directionName(Direction::down));
  } else if (event.value == Key::enter) {
    clickButton();
  }
}

}  // namespace widgets
