#pragma once
// The desktop program on the manual clock, headless, against the demo host and its catalogue:
// a journey over every screen, driven by keys as a viewer would and by host messages where a
// screen shows what only the host decides (a download's state, a full disk, a failed search).
// At each screen the journey checks what a viewer sees (engine/layout_check.h) and, for the
// gallery, saves the canvas.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "engine/layout_check.h"
#include "support/scratch_folder.h"

namespace screens {

// One screen of the journey and what the check found on it.
struct ScreenReport {
  std::string name;
  std::vector<engine::LayoutFinding> findings;
  std::string screenshot;  // the file saved for the gallery, if any
};

class Tour {
 public:
  // A fresh demo box in the language ("EN" or "CHN"); screenshots go to `gallery` when given.
  // Extra program options (a small storage, an offline search) come as command-line words.
  Tour(std::string language, std::optional<std::filesystem::path> gallery, const std::vector<std::string>& extraOptions = {});

  // A press and release of a remote or gamepad key by its name, then the time the screen needs.
  void press(std::string_view key, engine::Millis settle = 700);
  void pressTimes(std::string_view key, int times, engine::Millis settle = 700);
  // Lets the clock run, drawing the frames on the way.
  void advance(engine::Millis ms);
  // A message from the host, as the host would send it.
  void fromHost(std::string_view action, std::string_view key, std::string data, engine::Millis settle = 300);
  // Waits on the real clock (the video player's pictures come in real time) until the condition
  // holds or the time is up, with the manual clock following.
  bool waitFor(const std::function<bool()>& condition, int realMs);
  // Whether the named component has the focus (the names the scene dump gives).
  bool isFocused(std::string_view component);
  // Checks the screen as it stands and, for the gallery, saves it.
  void screen(const std::string& name);

  const std::string& language() const { return language_; }
  const std::vector<ScreenReport>& reports() const { return reports_; }
  engine::Stage& stage() { return app_->stage(); }
  app::App& app() { return *app_; }

 private:
  engine::LayoutCheckOptions checkOptions();

  std::string language_;
  std::optional<std::filesystem::path> gallery_;
  testing_support::ScratchFolder state_, documents_;
  std::unique_ptr<app::App> app_;
  std::vector<ScreenReport> reports_;
};

// The whole journey, every screen in turn.
void walk(Tour& tour);

// What the screens place that way on purpose, each with its reason.
const std::vector<engine::LayoutAllowance>& allowances();

}  // namespace screens
