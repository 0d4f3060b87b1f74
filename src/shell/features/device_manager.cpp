#include "shell/features/device_manager.h"

#include "device/device_manager.h"
#include "games/game_info_layout.h"
#include "engine/log.h"
#include "shell/key_pipeline.h"
#include "protocol/inbound.h"
#include "protocol/jl_communication.h"
#include "protocol/outbound.h"
#include "shell/transitions.h"

namespace shell {

using C = protocol::JLCommunication;

DeviceManagerFeature::DeviceManagerFeature() = default;
DeviceManagerFeature::~DeviceManagerFeature() = default;

void DeviceManagerFeature::build(ShellContext& context, const std::string& lang) {
  context_ = &context;
  screen_ = std::make_unique<device::deviceManager>(context.overlayLayer(ShellContext::OverlayLevel::dialogs), lang);
  screen_->outerView->setPosition(engine::Stage::kWidth / 2, engine::Stage::kHeight / 2);
  screen_->outerView->setVisible(false);
  context.assignSlot("deviceManager", screen_.get());
  // The first callback tells whether the screen already has the keys, the second opens it.
  // KeyPipeline asks the first on the Y key, so pressing Y again on the open screen does not load
  // it a second time.
  context.setDeviceManagerKeys([this] { return screen_->isOnFocus; }, [this] { open(); });
  // From the top strip, which keeps its focus beneath the screen.
  context.onLoadPanel("deviceManager", [this](const engine::Value&) { open(); });
  context.listenTo(*screen_->view, device::deviceManager::kChannel);
  registerEvents();
  registerHostMessages();
}

// The game detail's preview is drawn above everything: it pauses out of sight while the screen
// covers the detail, and comes back when the keys return to the detail.
void DeviceManagerFeature::open() {
  context_->reportPage(C::PAGE_DEVICE_MANAGEMENT);
  context_->detailScreen().hideVideo();
  context_->transitions().loadLayoutAnimation(*screen_);
}

void DeviceManagerFeature::registerEvents() {
  namespace events = device::events;
  ShellContext& context = *context_;
  protocol::JLCommunication& sender = context.sender();
  const auto on = [&context](engine::EventName type, ShellContext::EventHandler handler) {
    context.onEvent(device::deviceManager::kChannel, type, std::move(handler));
  };
  // Whatever had the focus beneath the screen gets the keys again.
  on(widgets::events::back, [this](const engine::Value&) {
    context_->transitions().backLayoutAnimation(*screen_);
    context_->reportMainPage();
    context_->detailScreen().showVideo();  // only while the detail has the focus
  });
  on(widgets::events::reportPage, [this](const engine::Value& page) {
    if (page.asString() == "storage") context_->reportPage(C::PAGE_DOWNLOAD_STORAGE);
    if (page.asString() == "searchGamepad") context_->reportPage(C::PAGE_SEARCH_GAME_PAD);
  });
  on(events::checkIME, [this](const engine::Value&) { context_->reportPage(C::PAGE_SET_IME); });
  on(events::changeSetting, [&sender](const engine::Value& name) {
    if (name.asString() == "takeover") {
      sender.send(protocol::outbound::takeover());
    } else if (const auto which = protocol::deviceSwitchNamed(name.asString())) {
      sender.send(protocol::outbound::switchSetting(*which));
    } else {
      engine::log::debug("device manager: no switch is named ", name.asString());
    }
  });
  on(events::checkUpdate, [&sender](const engine::Value&) { sender.send(protocol::outbound::checkUpdate()); });
  on(events::assistant, [&sender](const engine::Value&) { sender.send(protocol::outbound::gamepadAssistant()); });
  // Ids go out through the encoder, which refuses one that would change the message.
  on(events::changeStoragePath, [&sender](const engine::Value& id) { sender.send(protocol::outbound::setStorage(id.toText())); });
  on(events::startSearch, [&sender](const engine::Value&) { sender.send(protocol::outbound::startGamepadSearch()); });
  on(events::cancelSearch, [&sender](const engine::Value&) { sender.send(protocol::outbound::cancelGamepadSearch()); });
  on(events::connectDevice, [&sender](const engine::Value& id) { sender.send(protocol::outbound::connectGamepad(id.toText())); });
  on(events::disconnectDevice, [&sender](const engine::Value& id) { sender.send(protocol::outbound::disconnectGamepad(id.toText())); });
}

void DeviceManagerFeature::registerHostMessages() {
  namespace in = protocol::inbound;
  ShellContext& context = *context_;
  device::deviceManager& dm = *screen_;
  const auto keep = [this](engine::Subscription subscription) { hostMessages_.push_back(std::move(subscription)); };
  keep(context.onMessage<in::ManagementState>([&context, &dm](const protocol::DeviceStatus& status) {
    dm.setStatus(status);
    dm.setLoadingMode(false);
    if (status.connectedDevice) {
      context.setGamepadCount(static_cast<int>(status.connectedDevice->size()));
      dm.setGamePadInfo(*status.connectedDevice);
    }
  }));
  // The shell lights the indicator first.
  keep(context.onMessage<in::ConnectedGamepads>([&dm](const std::vector<protocol::GamepadInfo>& pads) { dm.setGamePadInfo(pads); }));
  keep(context.onMessage<in::RootAccess>([&dm](bool rooted) { dm.setIsRoot(rooted); }));
  keep(context.onMessage<in::GamepadMessage>([&dm](const std::string& text) { dm.setSearchGamepadMessage(text); }));
  keep(context.onMessage<in::ScannedGamepads>(
      [&dm](const std::vector<protocol::GamepadInfo>& pads) { dm.setSearchGamepadResult(pads); }));
  keep(context.onHostMessage(C::J_ACTION_APP_STATUS, C::J_ACTION_CANCEL_SEARCH, [&dm](const std::string&) { dm.cancelScanGamepad(); }));
  keep(context.onMessage<in::ImeReady>([&context, &dm](bool ready) {
    if (ready) dm.quitAssistantSetting();
    context.reportPage(C::PAGE_DEVICE_MANAGEMENT);
  }));
  keep(context.onMessage<in::Storages>([&dm](const std::vector<protocol::StorageInfo>& storages) { dm.setStorageInfo(storages); }));
  keep(context.onMessage<in::Loading>([&dm](protocol::LoadingSign sign) {
    dm.setUpdateStatus(sign == protocol::LoadingSign::show ? "show_loading" : "dismiss_loading");
  }));
}

}  // namespace shell
