#include "shell/shell.h"

#include "engine/log.h"
#include "shell/language.h"
#include "shell/protocol/decoders.h"

namespace shell {

using C = JLCommunication;

namespace {
// Frames of the main sheet.
constexpr int kHintA = 1, kLogo = 5, kFooterShade = 6;
constexpr double kHintW = 225, kHintH = 45, kLogoW = 350, kLogoH = 60, kShadeH = 168;
constexpr double kMargin = 60;
}  // namespace

Shell::Shell(engine::Stage& stage, HostLink& link)
    : stage_(stage),
      sender_(link),
      keys_(stage.scheduler(), KeyPipeline::Shell{
                                   .keysOpen = [this] { return isInitReady_ && !isTransAni_; },
                                   .userCentre = [this] { sender_.send(outbound::userCentre()); },
                                   .deviceManagerFocused = [] { return false; },
                                   .openDeviceManager = [] {},
                                   .gameDetailFocused = [] { return false; },
                                   .priority = [this] { return keyPriority(); },
                               }) {
  // The key priority order; components join their slots as they are built.
  for (const char* name : {"deviceManager", "noSpaceWarning", "gameInfoLayout", "pageSelector", "pageFlipper", "emuPanel2",
                           "categoryLayout", "topSelector", "gameManager", "topicLayout", "gameOptions"}) {
    prioritySlots_.push_back({name, nullptr});
  }
  keyboardSource_ = std::make_unique<javaEmu>(stage_.root());
  keyboardSource_->view->addEventListener("javaEvent", [this](const engine::ComponentEvent& e) {
    if (e.evtType == "key") keys_.pesdoJavaEventHandler({e.value.asString(), ""});
  });
  buildRoutes();
}

Shell::~Shell() = default;

void Shell::buildRoutes() {
  const auto route = [this](std::string_view action, std::string_view key, Handler handler) {
    routes_[{std::string(action), std::string(key)}] = handler;
  };
  route(C::J_ACTION_APP_STATUS, C::J_STATUS_PRODUCT_LANGUAGE, &Shell::onLanguage);
  route(C::J_ACTION_APP_STATUS, C::J_STATUS_LOGIN_PROGRESS, &Shell::onLoginProgress);
  route(C::J_ACTION_APP_STATUS, C::J_STATUS_DEVICE_COUNT, &Shell::onDeviceCount);
  route(C::J_ACTION_EVENT_GAMEPAD, C::GAMEPAD_KEY_EVENT_KEY, &Shell::onGamepadKey);
  route(C::J_STATUS_USER_CENTER, C::J_STATUS_USER_INFO, &Shell::onUserInfo);
}

void Shell::javaEventHandler(const HostMessage& message) {
  auto it = routes_.find({message.action, message.key});
  if (it == routes_.end()) it = routes_.find({message.action, std::string()});
  if (it == routes_.end()) {
    engine::log::debug("host message ignored: ", message.action, " / ", message.key);
    return;
  }
  (this->*(it->second))(message.data);
}

void Shell::onLanguage(const std::string& data) {
  const auto lang = decodeLanguage(data);
  if (!lang) return;
  if (isInitReady_) {
    // The main screen is built once; a later language event changes nothing shown.
    engine::log::debug("language event after start-up ignored");
    return;
  }
  language_ = *lang;
  if (splash_) splash_->removeSelf();  // a repeated language event remakes the splash in the new language
  splash_ = std::make_unique<splash>(stage_.root(), language_);
}

void Shell::onLoginProgress(const std::string& data) {
  if (!splash_) return;  // before the language, or after start-up
  const auto progress = decodeLoginProgress(data);
  if (!progress) return;
  splash_->setProgress(progress->progress.value * 0.01);
  if (progress->endsStartup()) {
    splash_->removeSelf();
    splash_.reset();
    initWithLang(language_);
  }
}

void Shell::onDeviceCount(const std::string& data) {
  if (!isInitReady_) return;
  const auto pads = decodeGamepadList(data);
  if (!pads) return;
  gamepadIndicator_->setGamepadCount(static_cast<int>(pads->size()));
}

void Shell::onGamepadKey(const std::string& data) {
  const auto key = decodeGamepadKey(data);
  if (!key) return;
  // Presses start and releases stop the repeat even before the main screen stands.
  keys_.hostKeyEvent(key->press ? 0 : 1, key->keyCode.value_or(-1));
}

void Shell::onUserInfo(const std::string& data) {
  // The top strip shows the login state; until it exists the state is only decoded.
  if (!decodeUserInfo(data)) return;
}

void Shell::initWithLang(const std::string& lang) {
  if (isInitReady_) return;
  const std::string suffix = sheetSuffix(lang);
  backgroundLayer_ = stage_.root().add<engine::Group>();
  backgroundLayer_->setName("background");
  auto* background = backgroundLayer_->add<engine::Image>(engine::ImageSource{engine::Folder::assets, "background.png", 0},
                                                         engine::Stage::kWidth, engine::Stage::kHeight);
  background->setPosition(engine::Stage::kWidth / 2, engine::Stage::kHeight / 2);
  contentLayer_ = stage_.root().add<engine::Group>();
  contentLayer_->setName("content");
  overlayLayer_ = stage_.root().add<engine::Group>();
  overlayLayer_->setName("overlays");
  chromeLayer_ = stage_.root().add<engine::Group>();
  chromeLayer_->setName("chrome");
  buildFrame(suffix);
  sender_.send(outbound::prepared());
  reportPage(C::PAGE_MAIN);
  isInitReady_ = true;
}

void Shell::buildFrame(const std::string& suffix) {
  using engine::Folder;
  using engine::Image;
  using engine::ImageSource;
  using engine::Stage;
  const std::string mainSheet = "main" + suffix + ".png";
  auto* logo = chromeLayer_->add<Image>(ImageSource{Folder::assets, mainSheet, kLogo}, kLogoW, kLogoH);
  logo->setName("headerLogo");
  logo->setPosition(kMargin + kLogoW / 2, 40 + kLogoH / 2);

  // The footer stands on the screen's bottom edge.
  auto* footer = chromeLayer_->add<engine::Group>();
  footer->setName("footer");
  footer->setY(Stage::kHeight);
  auto* shade = footer->add<Image>(ImageSource{Folder::assets, mainSheet, kFooterShade}, Stage::kWidth, kShadeH);
  shade->setPosition(Stage::kWidth / 2, -kShadeH / 2);
  for (int i = 0; i < 4; ++i) {
    auto* hint = footer->add<Image>(ImageSource{Folder::assets, mainSheet, kHintA + i}, kHintW, kHintH);
    hint->setPosition(kMargin + kHintW / 2 + i * (kHintW + 20), -56);
  }
  gamepadIndicator_ = std::make_unique<gamePadIndicator>(*footer);
  gamepadIndicator_->view->setPosition(Stage::kWidth - kMargin - gamePadIndicator::kSize * 3.5, -56);
}

void Shell::reportPage(std::string_view page) { sender_.send(outbound::pageReport(page)); }

std::vector<widgets::FocusComponent*> Shell::keyPriority() const {
  std::vector<widgets::FocusComponent*> out;
  out.reserve(prioritySlots_.size());
  for (const auto& slot : prioritySlots_) out.push_back(slot.component);
  return out;
}

std::vector<std::pair<std::string, bool>> Shell::focusStates() const {
  std::vector<std::pair<std::string, bool>> out;
  for (const auto& slot : prioritySlots_) {
    if (slot.component != nullptr) out.emplace_back(slot.name, slot.component->isOnFocus);
  }
  return out;
}

}  // namespace shell
