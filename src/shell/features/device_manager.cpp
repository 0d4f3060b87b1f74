#include "shell/features/device_manager.h"

#include "device/device_manager.h"
#include "games/game_info_layout.h"
#include "engine/log.h"
#include "shell/key_pipeline.h"
#include "protocol/decoders.h"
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
  ShellContext& context = *context_;
  device::deviceManager& dm = *screen_;
  context.onHostMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_MANAGEMENT_STATE, [&context, &dm](const std::string& data) {
    const auto status = protocol::decodeDeviceStatus(data);
    if (!status) return;
    dm.setStatus(*status);
    dm.setLoadingMode(false);
    if (status->connectedDevice) {
      context.setGamepadCount(static_cast<int>(status->connectedDevice->size()));
      dm.setGamePadInfo(*status->connectedDevice);
    }
  });
  // The shell lights the indicator first.
  context.onHostMessage(C::J_ACTION_APP_STATUS, C::J_STATUS_DEVICE_COUNT, [&dm](const std::string& data) {
    if (const auto pads = protocol::decodeGamepadList(data)) dm.setGamePadInfo(*pads);
  });
  context.onHostMessage(C::J_ACTION_APP_STATUS, C::J_STATUS_ROOT_ACCESS, [&dm](const std::string& data) {
    if (const auto rooted = protocol::decodeRootAccess(data)) dm.setIsRoot(*rooted);
  });
  context.onHostMessage(C::J_ACTION_APP_STATUS, C::J_ACTION_GAMEPAD_INFO, [&dm](const std::string& data) {
    if (const auto text = protocol::decodeGamepadMessage(data)) dm.setSearchGamepadMessage(*text);
  });
  context.onHostMessage(C::J_ACTION_APP_STATUS, C::J_ACTION_GAMEPAD_SCANNED, [&dm](const std::string& data) {
    if (const auto pads = protocol::decodeGamepadList(data)) dm.setSearchGamepadResult(*pads);
  });
  context.onHostMessage(C::J_ACTION_APP_STATUS, C::J_ACTION_CANCEL_SEARCH,
                        [&dm](const std::string&) { dm.cancelScanGamepad(); });
  context.onHostMessage(C::J_ACTION_APP_STATUS, C::J_STATUS_TOLVANE_IME, [&context, &dm](const std::string& data) {
    if (protocol::decodeImeReady(data)) dm.quitAssistantSetting();
    context.reportPage(C::PAGE_DEVICE_MANAGEMENT);
  });
  context.onHostMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DOWNLOAD_STORAGE, [&dm](const std::string& data) {
    if (const auto storages = protocol::decodeStorages(data)) dm.setStorageInfo(*storages);
  });
  context.onHostMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_LOADING, [&dm](const std::string& data) {
    if (const auto sign = protocol::decodeLoading(data)) dm.setUpdateStatus(*sign == protocol::LoadingSign::show ? "show_loading" : "dismiss_loading");
  });
}

}  // namespace shell
