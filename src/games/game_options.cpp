#include "games/game_options.h"

#include <algorithm>
#include <array>

#include "engine/stage.h"
#include "model/game_state.h"
#include "widgets/static_button.h"

namespace games {

namespace {

using widgets::Direction;
using widgets::Key;

constexpr engine::Color kButtonColor{0.980f, 0.211f, 0.211f, 1};
constexpr double kButtonCells = 2;

// buttons_ is filled in this order and button() uses one index for both, so an entry's place here
// is also its button's place. The two "Cancel" entries look alike but report different events.
constexpr std::array<gameOptions::Action, 9> kActions{{
    {gameOptions::kStart, "Start Game", "启动游戏", 1},
    {gameOptions::kInstall, "Install", "安装游戏", 2},
    {gameOptions::kResume, "Resume\nDownload", "继续下载", 3},
    {gameOptions::kPause, "Pause\nDownload", "暂停下载", 4},
    {gameOptions::kUpdate, "Update", "更新游戏", 5},
    {gameOptions::kDetail, "Game Info", "游戏详情", 6},
    {gameOptions::kUninstall, "Uninstall", "删除游戏", 7},
    {gameOptions::kCancel, "Cancel", "放弃下载", 7},
    {gameOptions::kCancelUnzip, "Cancel", "放弃解压", 7},
}};

}  // namespace

std::span<const gameOptions::Action> gameOptions::actions() { return kActions; }

// A code of the host's own offers the detail page alone, as installing and not downloaded do:
// the buttons of the game chosen before would act on this one.
std::vector<std::string_view> gameOptions::modeOf(int code) {
  const auto state = model::gameStateOf(code);
  if (!state) return {kDetail.text()};
  return model::gameStateRow(*state).optionButtons();
}

gameOptions::gameOptions(engine::Group& parent, std::string_view lang) : popUpWindow(parent) {
  channel = kChannel;
  tag = "gameOptions";
  outerView->setName("gameOptions");
  engine::Group& work = *view;

  addShade(work, kShade);  // the manager beneath takes no touch

  const bool chinese = lang == "CHN";
  for (const Action& action : kActions) {
    auto b = std::make_unique<widgets::staticButton>(work, kButtonCells, kButtonCells, kButtonColor);
    b->view->setName(std::string(action.event.text()));
    b->setCaption(chinese ? action.chinese : action.english);
    b->caption->setY(b->caption->y() + kCaptionDrop);
    auto* icon = b->view->add<engine::Image>(engine::ImageSource{engine::Folder::assets, kSheet, action.iconFrame}, kIconW, kIconH);
    icon->setName("icon");
    icon->setPosition(0, kIconY);
    b->zoomInX = b->zoomInY = kZoom;
    b->zoomOutX = b->zoomOutY = 1;
    b->view->setPosition(kCentreX, kRowY);
    b->view->setVisible(false);
    // The listener captures the button object itself, since the local pointer b is empty once it
    // has been moved into buttons_.
    widgets::staticButton& made = *b;
    const std::string_view name = action.event.text();
    touches_.push_back(b->view->setTouchListener([this, &made, name](const engine::TouchEvent& event) {
      onButtonTouch(made, name, event);
      return true;
    }));
    buttons_.push_back(std::move(b));
  }
  // Built in work mode: the shell opens the menu with its buttons already in place.
  setLoadingMode(false);
}

gameOptions::~gameOptions() = default;

widgets::staticButton* gameOptions::button(std::string_view action) const {
  for (size_t i = 0; i < kActions.size(); ++i) {
    if (kActions[i].event.text() == action) return buttons_[i].get();
  }
  return nullptr;
}

// Turns a position into a button: with three names, 3 gives the last one, while 0 and 4 give null.
// Callers rely on that null for "nothing focused".
widgets::staticButton* gameOptions::buttonAt(int position) const {
  if (position < 1 || position > static_cast<int>(currentButtonNames.size())) return nullptr;
  return button(currentButtonNames[static_cast<size_t>(position - 1)]);
}

void gameOptions::setMode(int code) {
  auto mode = modeOf(code);
  // Must run before the names are replaced, because the old position only has meaning against the
  // old names.
  if (widgets::staticButton* old = buttonAt(currentFocusedButtonId)) old->lostFocus();
  for (auto& b : buttons_) b->view->setVisible(false);
  currentButtonNames = std::move(mode);
  const double n = static_cast<double>(currentButtonNames.size());
  for (size_t i = 0; i < currentButtonNames.size(); ++i) {
    widgets::staticButton& b = *button(currentButtonNames[i]);
    // Centres the row on kCentreX. Three buttons stand at 744, 960 and 1176; four stand at 636,
    // 852, 1068 and 1284; a single one stands at 960.
    b.view->setPosition(kCentreX + static_cast<double>(i) * kPitch - (n - 1) * kPitch / 2, kRowY);
    b.view->setVisible(true);
    // The first button is left out because it receives the focus just below.
    if (i > 0 && b.isOnFocus) b.lostFocus();
  }
  // Without this reset, setButtonFocusById would look up the old position among the new names and
  // could take the focus from a button that never had it.
  currentFocusedButtonId = 0;
  setButtonFocusById(1);
}

// A position outside the current mode changes nothing, so the present focus stays. Focusing the
// same position again skips lostFocus but still calls onFocus.
void gameOptions::setButtonFocusById(int position) {
  widgets::staticButton* next = buttonAt(position);
  if (next == nullptr) return;
  if (widgets::staticButton* old = buttonAt(currentFocusedButtonId); old != nullptr && old != next) old->lostFocus();
  currentFocusedButtonId = position;
  next->onFocus();
  // Puts the focused button, enlarged by its zoom, above its neighbours in the row.
  next->view->toFront();
}

void gameOptions::moveToButton(Direction direction) {
  const int count = static_cast<int>(currentButtonNames.size());
  if (count == 0) return;
  int position = currentFocusedButtonId;
  // With three buttons, left from 1 gives 3 and right from 3 gives 1. With one button both
  // directions stay on 1.
  if (direction == Direction::left) position = position <= 1 ? count : position - 1;
  if (direction == Direction::right) position = position >= count ? 1 : position + 1;
  setButtonFocusById(position);
}

void gameOptions::clickButton() {
  if (buttonAt(currentFocusedButtonId) == nullptr) return;  // no mode yet: nothing to choose
  // This is a copy of the view onto a literal, so it stays valid even if a listener changes the
  // mode during the report.
  const std::string_view action = currentButtonNames[static_cast<size_t>(currentFocusedButtonId - 1)];
  // The mode holds only texts, so the event to report is found again by its text. The texts are
  // distinct, so one entry matches.
  for (const Action& known : kActions) {
    if (known.event.text() == action) report(known.event, currentAppId);
  }
  // Comes after the action, so that listeners hear the choice before the request to close.
  dealWithBack();
}

// Only reports: the mode, the focused position and currentAppId stay as they are until the caller
// changes them.
void gameOptions::dealWithBack() { report(widgets::events::back, std::string()); }

void gameOptions::onKeyEvent(const widgets::KeyEvent& event) {
  if (!isOnFocus || !event.value) return;
  switch (*event.value) {
    case Key::back: dealWithBack(); break;
    case Key::enter: clickButton(); break;
    case Key::left: moveToButton(Direction::left); break;
    case Key::right: moveToButton(Direction::right); break;
    default: break;
  }
}

// The button holds the touch from its start; its release chooses it, as enter would.
void gameOptions::onButtonTouch(widgets::staticButton& touched, std::string_view action, const engine::TouchEvent& event) {
  // Finds the button's place in the current mode, as "cancel" is at index 1, thus position 2,
  // while downloading. A button outside the mode does nothing.
  const auto at = std::find(currentButtonNames.begin(), currentButtonNames.end(), action);
  if (at == currentButtonNames.end()) return;
  switch (event.phase) {
    case engine::TouchPhase::began:
      view->stage().setTouchFocus(touched.view, event.id);
      // Focusing at the start matters because clickButton acts on the focused position, not on the
      // touched button.
      setButtonFocusById(static_cast<int>(at - currentButtonNames.begin()) + 1);
      break;
    case engine::TouchPhase::moved: break;
    case engine::TouchPhase::ended:
    case engine::TouchPhase::cancelled:
      // The touch is let go on both endings, but a cancelled one chooses nothing.
      view->stage().setTouchFocus(nullptr, event.id);
      if (event.phase == engine::TouchPhase::ended) clickButton();
      break;
  }
}

}  // namespace games
