// The shell's component listeners: what each component event does across component borders,
// which component gets the focus and which message goes to the host.
#include "engine/log.h"
#include "shell/shell.h"
#include "widgets/page.h"
#include "widgets/page_flipper.h"
#include "widgets/page_selector.h"
#include "widgets/top_selector.h"

namespace shell {

using C = JLCommunication;

namespace {
constexpr int kMyGamesTab = 2;

// The image request list carried by a "javaLoadImage" event, as protocol records.
std::vector<ImageRequest> imageRequestsFrom(const engine::Value& list) {
  std::vector<ImageRequest> out;
  for (const auto& entry : list.asList()) {
    const engine::Value& receipt = entry["receipt"];
    ImageRequest request;
    request.request = entry["request"].asString();
    request.receipt.action = receipt["action"].isString() ? receipt["action"].asString() : "loadImage";
    const engine::Value& id = receipt["buttonId"];
    if (id.isNumber()) {
      request.receipt.buttonId = static_cast<std::int64_t>(id.asNumber());
    } else {
      request.receipt.buttonId = id.toText();
    }
    request.receipt.scene = receipt["scene"].asString();
    if (receipt.has("structId")) request.receipt.structId = receipt["structId"].toText();
    out.push_back(std::move(request));
  }
  return out;
}
}  // namespace

void Shell::listen() {
  const auto on = [](widgets::FocusComponent& component, const char* channel, auto handler) {
    component.view->addEventListener(channel, handler);
  };
  on(*topSelector_, "topSelector", [this](const engine::ComponentEvent& e) { onTopSelector(e); });
  on(*pageSelector_, "pageSelector", [this](const engine::ComponentEvent& e) { onPageSelector(e); });
  on(*pageFlipper_, "pageFlipper", [this](const engine::ComponentEvent& e) { onPageFlipper(e); });
}

void Shell::onTopSelector(const engine::ComponentEvent& event) {
  const std::string& value = event.value.asString();
  if (event.evtType == "focused") {
    pageSelector_->lostFocus();
    pageSelector_->hideRed();
    pageFlipper_->lostFocus();
    topSelector_->onFocus();
  } else if (event.evtType == "focusLost") {
    topSelector_->lostFocus();
    if (value == "down") {
      pageSelector_->onFocus();
      pageSelector_->showRed();
    }
  } else if (event.evtType == "loadPanel") {
    if (value == "userLogin") {
      sender_.send(outbound::userCentre());
    } else if (value == "deviceManager") {
      engine::log::debug("the device manager is not part of this build yet");
    }
  }
}

void Shell::onPageSelector(const engine::ComponentEvent& event) {
  const std::string& value = event.value.asString();
  if (event.evtType == "focused") {
    pageFlipper_->lostFocus();
    topSelector_->lostFocus();
    pageSelector_->onFocus();
    pageSelector_->showRed();
  } else if (event.evtType == "focusLost" && value == "up") {
    topSelector_->onFocus();
    pageSelector_->lostFocus();
    pageSelector_->hideRed();
  } else if (event.evtType == "focusLost" && value == "down") {
    pageFlipper_->onFocus("left");
    pageSelector_->lostFocus();
  } else if (event.evtType == "flipPage") {
    const int tab = event.value.asInt(-1);
    pageFlipper_->goToPageById(tab);
    if (tab == kMyGamesTab) requestInstalledGames();
  }
}

void Shell::onPageFlipper(const engine::ComponentEvent& event) {
  const std::string& type = event.evtType;
  if (type == "focused") {
    pageFlipper_->onFocus();
    pageSelector_->lostFocus();
    topSelector_->lostFocus();
  } else if (type == "focusLost" && event.value.asString() == "up") {
    pageFlipper_->lostFocus();
    pageSelector_->onFocus();  // reports "flipPage" for its current tab
  } else if (type == "updatePage") {
    pageSelector_->setButtonFocusById(event.value.asInt(-1));
  } else if (type == "requestAllPeoplePage") {
    sender_.send(outbound::topListPage(event.value.toText()));
  } else if (type == "javaLoadImage") {
    requestImages(event.value);
  } else if (type == "searchGame") {
    sender_.send(outbound::searchResultPage(event.value["key"].toText(), event.value["page"].toText()));
  } else if (type == "requestInfo" && event.value.asString() == "installedGames") {
    requestInstalledGames();
  } else if (type == "startGame") {
    sender_.send(outbound::gameAction(GameAction::play, event.value.toText()));
  } else if (type == "reportPage") {
    const std::string& page = event.value.asString();
    if (page == "work") reportPage(C::PAGE_WORK_PAGE);
    if (page == "main") reportPage(C::PAGE_MAIN);
    if (page == "gameManager") reportPage(C::PAGE_GAME_MANAGEMENT);
  } else {
    // A page's "back" and "onClick" do nothing on the main screen; the screens that
    // "loadPanel", "loadGameDetail" and the topics open are not part of this build yet.
    engine::log::debug("page event not handled: ", type);
  }
}

// A page's list goes out as it is, an empty one too (as "[]"): the page decides what it asks for.
void Shell::requestImages(const engine::Value& list) { sender_.send(outbound::imageRequests(imageRequestsFrom(list))); }

}  // namespace shell
