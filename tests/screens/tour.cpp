#include "screens/tour.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "engine/display.h"
#include "engine/stage.h"
#include "host/remote_keys.h"

namespace screens {

namespace {

// The named object at a path of names from the root ("chrome/footer"), if any.
const engine::DisplayObject* findNamed(const engine::Group& root, std::string_view path) {
  const engine::DisplayObject* at = &root;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const auto* group = at->kind() == engine::ObjectKind::group || at->kind() == engine::ObjectKind::container
                            ? static_cast<const engine::Group*>(at)
                            : nullptr;
    if (group == nullptr) return nullptr;
    const engine::DisplayObject* next = nullptr;
    for (const auto& child : group->children()) {
      if (child->name() == name) next = child.get();
    }
    if (next == nullptr) return nullptr;
    at = next;
  }
  return at;
}

}  // namespace

Tour::Tour(std::string language, std::optional<std::filesystem::path> gallery, const std::vector<std::string>& extraOptions)
    : language_(std::move(language)), gallery_(std::move(gallery)) {
  app_ = std::make_unique<app::App>(app::manualRunOptions(language_, state_.path().string(), documents_.path().string(), extraOptions));
  advance(4000);  // the splash, the login progress and the main screen's first answers
}

void Tour::press(std::string_view key, engine::Millis settle) {
  const auto code = host::remoteKeyNamed(key);
  if (!code) throw std::invalid_argument("no key named " + std::string(key));
  app_->key(*code);
  advance(settle);
}

void Tour::pressTimes(std::string_view key, int times, engine::Millis settle) {
  for (int i = 0; i < times; ++i) press(key, settle);
}

void Tour::advance(engine::Millis ms) {
  // In frame steps, so that the images decoded meanwhile reach their tiles as in the program.
  std::vector<host::stdio::FrameTime> frames;
  app_->advanceDrawing(ms, frames);
}

void Tour::fromHost(std::string_view action, std::string_view key, std::string data, engine::Millis settle) {
  app_->deliver({std::string(action), std::string(key), std::move(data)});
  advance(settle);
}

bool Tour::waitFor(const std::function<bool()>& condition, int realMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    advance(20);
  }
  return true;
}

bool Tour::isFocused(std::string_view component) {
  const std::string focus = app_->focusJson();
  return focus.find("\"" + std::string(component) + "\":true") != std::string::npos;
}

engine::LayoutCheckOptions Tour::checkOptions() {
  engine::LayoutCheckOptions options;
  // The footer's hints and the gamepad indicator stand above every screen; its bar, first, is
  // their backdrop, which fades in towards them and which content may pass under.
  if (const auto* footer = findNamed(stage().root(), "chrome/footer")) {
    const auto& group = static_cast<const engine::Group&>(*footer);
    for (size_t i = 0; i < group.numChildren(); ++i) (i == 0 ? options.backdrops : options.reserved).push_back(&group.child(i));
  }
  options.allowed = allowances();
  options.maskArea = [this](const engine::ImageSource& source) { return app_->images().maskArea(source); };
  return options;
}

void Tour::screen(const std::string& name) {
  app_->drawFrame();
  ScreenReport report{name, engine::checkLayout(stage(), checkOptions()), {}};
  if (gallery_) {
    const auto file = *gallery_ / (language_ + "-" + name + ".png");
    std::string why;
    if (app_->screenshot(file.string(), why)) report.screenshot = file.string();
    // The screens in the journey's order, for the gallery's index.
    std::ofstream(*gallery_ / ("journey-" + language_ + ".txt"), std::ios::app) << name << "\n";
  }
  reports_.push_back(std::move(report));
}

}  // namespace screens
