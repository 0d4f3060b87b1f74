#include "catalogue/category_layout.h"

#include <charconv>

#include "catalogue/category_selector.h"
#include "engine/log.h"
#include "engine/stage.h"
#include "grids/paged_grid_panel.h"

namespace catalogue {

namespace {

constexpr const char* kBackground = "background2.png";
constexpr double kSelectorX = 90, kSelectorY = 260;
// The grid's two rows stand level with the selector's entries, clear of the title above them and
// of the footer's hints below.
constexpr double kGridX = 470, kGridY = 230;
constexpr double kTitleRight = 1860, kTitleY = 40, kTitleSize = 48;

// Compares as a number, so "0113" counts as well, while empty text, letters or trailing characters
// give false.
bool isRanking(const std::string& category) {
  int number = 0;
  const char* end = category.data() + category.size();
  const auto [stop, error] = std::from_chars(category.data(), end, number);
  return !category.empty() && error == std::errc() && stop == end && number == 113;
}

}  // namespace

// These two are each other's inverse. Inside the class the ranking list goes by kRankingId; its
// key appears only at the border, translated in setGames() on the way in and in request() on the
// way out.
std::string categoryLayout::categoryOfKey(const std::string& key) { return key == kRankingKey ? kRankingId : key; }
std::string categoryLayout::keyOfCategory(const std::string& category) { return category == kRankingId ? kRankingKey : category; }

categoryLayout::categoryLayout(engine::Group& parent, std::string_view lang) : popUpWindow(parent) {
  channel = kChannel;
  tag = "categoryLayout";
  outerView->setName("categoryLayout");
  using engine::Stage;
  auto* background = view->add<engine::Image>(engine::ImageSource{engine::Folder::assets, kBackground, 0}, Stage::kWidth,
                                              Stage::kHeight);
  background->setAnchor(0, 0);
  backgroundTouch_ = background->setTouchListener([](const engine::TouchEvent&) { return true; });

  title = view->add<engine::Text>("", engine::TextStyle{.fontSize = kTitleSize, .align = engine::TextAlign::right});
  title->setName("title");
  title->setAnchor(1, 0);
  title->setPosition(kTitleRight, kTitleY);

  grid_ = grids::categoryPanel3(*view, lang);
  categoryPanel = grid_.get();
  categoryPanel->view->setPosition(kGridX, kGridY);
  categoryPanel->lostFocus();
  gridEvents_ = categoryPanel->view->addEventListener(categoryPanel->channel, [this](const engine::ComponentEvent& e) { onGridEvent(e); });

  selector_ = std::make_unique<categorySelector>(*view, lang);
  selector = selector_.get();
  selector->view->setPosition(kSelectorX, kSelectorY);
  selectorEvents_ = selector->view->addEventListener(selector->channel, [this](const engine::ComponentEvent& e) { onSelectorEvent(e); });
}

categoryLayout::~categoryLayout() = default;

void categoryLayout::reset() {
  selector->setButtonFocusById(1);
  selector->removeButtons();
  categoryPanel->reset();
  allGameInfo.clear();
  heldImages_.clear();
}

void categoryLayout::setName(const std::string& name) {
  platformName = name;
  title->setText(name);
}

void categoryLayout::setCategory(const std::vector<model::CategoryInfo>& data) {
  if (data.empty()) {
    engine::log::debug("categoryLayout: empty category list ignored");
    return;
  }
  // The size is compared first, which keeps the index into buttons within range. Only the ids and
  // their order count, so a repeated list leaves the buttons and the grid's contents alone.
  bool same = data.size() == selector->buttons.size();
  for (size_t i = 0; same && i < data.size(); ++i) same = data[i].structId == selector->buttons[i]->structId;
  if (same) return;
  selector->createButtons(data);
  categoryPanel->structId = selector->getCurrentCategory().value_or("");
  showDownloadsFor(categoryPanel->structId);
}

void categoryLayout::setGames(const std::map<std::string, model::GameList>& map, int page) {
  // The lower bound keeps page - 1 from wrapping when it becomes a size_t. The upper one keeps
  // first below kMaxStoredGames, so that end can't fall below first in the copy further down.
  if (page < 1 || page > static_cast<int>(kMaxStoredGames / kServerPageSize)) {
    engine::log::debug("categoryLayout: server page ", page, " ignored");
    return;
  }
  const size_t first = static_cast<size_t>(page - 1) * kServerPageSize;
  const std::optional<std::string> current = selector->getCurrentCategory();
  for (const auto& [key, list] : map) {
    const std::string category = categoryOfKey(key);
    model::GameList& stored = allGameInfo[category];
    // A page past the end of what is stored would leave a hole in the list: the grid asks for
    // the pages in order, so it comes again once its predecessors are here.
    if (first > stored.size()) {
      engine::log::debug("categoryLayout: page ", page, " of category ", category, " before its predecessor ignored");
      // The lookup above created this entry. Left in place, it would make changeCategory() believe
      // that the category had been answered and skip the request for page 1.
      if (stored.empty()) allGameInfo.erase(category);
      continue;
    }
    const size_t end = std::min(first + list.size(), kMaxStoredGames);
    // The list only grows here: when page 1 arrives again it overwrites its own range, and the
    // pages behind it stay.
    if (stored.size() < end) stored.resize(end);
    std::copy(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(end - first), stored.begin() + static_cast<std::ptrdiff_t>(first));
    if (current == category) categoryPanel->setResult(list, page);
  }
}

// A poster that arrives while the screen is covered (a game's detail opened over it) is kept and
// painted when the screen has the focus again, so that its tile does not stay a placeholder. One
// for another category than the one shown belongs to a list no longer there.
void categoryLayout::updateButtonImage(const std::string& structId, int buttonId, const std::string& path) {
  if (selector->getCurrentCategory() != structId) {
    engine::log::debug("categoryLayout: image for category ", structId, " dropped");
    return;
  }
  if (isOnFocus) {
    categoryPanel->updateButtonImage(buttonId, path);
    return;
  }
  if (categoryPanel->tile(buttonId) == nullptr) {
    engine::log::debug("categoryLayout: image for tile ", buttonId, " dropped");
    return;
  }
  heldImages_[buttonId] = path;  // the latest one for a tile
}

void categoryLayout::paintHeldImages() {
  std::map<int, std::string> held;
  held.swap(heldImages_);
  for (const auto& [buttonId, path] : held) categoryPanel->updateButtonImage(buttonId, path);
}

void categoryLayout::changeCategory(const std::string& category) {
  // A category the host sent nothing for yet is asked for from its first page.
  const auto stored = allGameInfo.find(category);
  if (stored == allGameInfo.end() && isOnFocus) request(category, 1);
  heldImages_.clear();      // they belong to the category left
  categoryPanel->reset();  // asks for page 2 at once
  categoryPanel->structId = category;
  showDownloadsFor(category);
  if (stored != allGameInfo.end()) categoryPanel->setResult(stored->second, 1);
}

void categoryLayout::askForPage(int page) {
  const std::optional<std::string> category = selector->getCurrentCategory();
  // Page 1 is left to changeCategory(), so a request from the grid for it is dropped.
  if (!category || !isOnFocus || page <= 1) return;
  request(*category, page);
}

// The grid asks on every fill pass, and one move may run several: the same request in the same
// moment goes once. A request made later goes again, so a page that never came is asked anew.
void categoryLayout::request(const std::string& category, int page) {
  // Only the latest request is remembered. Page 3 asked for twice at time 5000 goes out once, and
  // again if asked for at 5016; pages 2, 3, 2 at one moment make three requests.
  LastRequest made{platformId, category, page, view->stage().scheduler().now()};
  if (lastRequest_ == made) return;
  lastRequest_ = made;
  report(events::requestCategory, engine::Value::Record{{"platformId", platformId}, {"structId", keyOfCategory(category)}, {"page", page}});
}

void categoryLayout::showDownloadsFor(const std::string& category) { categoryPanel->showDownloadNumber = isRanking(category); }

void categoryLayout::onSelectorEvent(const engine::ComponentEvent& event) {
  if (event.is(events::changeCategory)) {
    changeCategory(event.value.asString());
  } else if (event.is(widgets::events::focusLost)) {
    // Leaving in another direction keeps the focus on the selector, since the grid lies to its
    // right.
    if (event.value.asString() != "right") return;
    selector->lostFocus();
    categoryPanel->toTop();
    // The direction names the side from which the grid is entered.
    categoryPanel->onFocus(widgets::Direction::left);
  } else if (event.is(widgets::events::focused)) {
    categoryPanel->lostFocus();
    selector->onFocus();
  }
}

// Of the grid's events only its image requests and game openings leave the screen.
void categoryLayout::onGridEvent(const engine::ComponentEvent& event) {
  if (event.is(widgets::events::javaLoadImage) || event.is(widgets::events::loadGameDetail)) {
    forward(event);
  } else if (event.is(widgets::events::updatePage)) {
    // The fallback of 0 is a page that askForPage() ignores.
    askForPage(event.value.asInt(0));
  } else if (event.is(widgets::events::focusLost) && event.value.asString() == "left") {
    categoryPanel->lostFocus();
    selector->onFocus();
  }
}

void categoryLayout::onFocus(std::optional<widgets::Direction>) {
  isOnFocus = true;
  selector->lostFocus();
  categoryPanel->onFocus();
  paintHeldImages();
}

void categoryLayout::lostFocus() {
  isOnFocus = false;
  selector->lostFocus();
  categoryPanel->lostFocus();
}

void categoryLayout::onKeyEvent(const widgets::KeyEvent& event) {
  if (!event.value) return;
  // Back is handled before the children are asked, so it works whichever of them has the focus, or
  // neither.
  if (*event.value == widgets::Key::back) {
    dealWithBack();
  } else if (selector->isOnFocus) {
    selector->onKeyEvent(event);
  } else if (categoryPanel->isOnFocus) {
    categoryPanel->onKeyEvent(event);
  }
}

void categoryLayout::dealWithBack() { report(widgets::events::back, "categoryLayout"); }

}  // namespace catalogue
