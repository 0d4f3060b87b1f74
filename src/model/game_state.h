#pragma once
// A game's download and install state as the host codes it (`app_state`, `state_code`, 0 to 9),
// and what each state means to every screen that shows it: one row per state, one table. The
// detail page, the game manager, its options menu and the demo host all read this table.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace model {

enum class GameState : int {
  notDownloaded = 0,
  waiting = 1,
  preparing = 2,
  downloading = 3,
  paused = 4,
  unzipping = 5,
  downloaded = 6,  // waiting to be installed
  installed = 7,
  updateAvailable = 8,
  installing = 9,
};

inline constexpr int kGameStateCount = 10;

// The state of a host's code; none for a code outside 0 to 9.
constexpr std::optional<GameState> gameStateOf(int code) {
  if (code < 0 || code >= kGameStateCount) return std::nullopt;
  return static_cast<GameState>(code);
}
constexpr int codeOf(GameState state) { return static_cast<int>(state); }

// The game actions the UI asks the host for, each sent with the game's id.
enum class GameAction { download, pause, cancelDownload, cancelUnzip, install, uninstall, play };

// What a game's progress bar does when the game enters a state.
enum class Gauge {
  unchanged,    // stays as it is
  hidden,       // hidden, keeping its fill and text
  emptied,      // hidden, its fill and its text emptied: the download starts over
  downloading,  // shown, in the downloading look
  paused,       // shown, in the paused look
};
constexpr bool gaugeShown(Gauge gauge) { return gauge == Gauge::downloading || gauge == Gauge::paused; }

struct GameStateRow {
  GameState state;
  // The detail page's download tile: its text, its bar, and what enter on it asks for.
  std::string_view detailEnglish, detailChinese;
  Gauge detailGauge;
  std::optional<GameAction> enter;
  // The game manager's tile: its corner label (empty for none) and its bar.
  std::string_view labelEnglish, labelChinese;
  Gauge managerBar;
  // The buttons of the manager's options menu, by their names, in order (unused slots empty).
  std::array<std::string_view, 4> options;

  // lang "CHN" gives the Chinese texts, any other the English ones.
  constexpr std::string_view detailText(std::string_view lang) const { return lang == "CHN" ? detailChinese : detailEnglish; }
  constexpr std::string_view label(std::string_view lang) const { return lang == "CHN" ? labelChinese : labelEnglish; }
  std::vector<std::string_view> optionButtons() const {
    std::vector<std::string_view> out;
    for (std::string_view name : options) {
      if (!name.empty()) out.push_back(name);
    }
    return out;
  }
};

// A download waiting, preparing or running can be paused or cancelled; one paused resumed or
// cancelled; an unzip cancelled. Any other state offers the detail page alone, so that no button
// of the game chosen before acts on this one; so does a code outside the table.
inline constexpr std::array<std::string_view, 4> kDetailOnly{"detail"};

inline constexpr std::array<GameStateRow, kGameStateCount> kGameStates{{
    {GameState::notDownloaded, "Click to download", "点击开始下载", Gauge::hidden, GameAction::download,  //
     "", "", Gauge::unchanged, kDetailOnly},
    {GameState::waiting, "Waiting in query", "等待中", Gauge::emptied, std::nullopt,  //
     "Waiting", "等待中", Gauge::hidden, {"pause", "cancel", "detail"}},
    {GameState::preparing, "Preparing", "准备开始下载", Gauge::hidden, std::nullopt,  //
     "Preparing", "准备中", Gauge::emptied, {"pause", "cancel", "detail"}},
    {GameState::downloading, "Downloading...\nClick to Pause", "下载中...\n点击暂停下载", Gauge::downloading, GameAction::pause,
     "Downloading", "下载中", Gauge::downloading, {"pause", "cancel", "detail"}},
    {GameState::paused, "Paused...\nClick to resume", "暂停中...\n点击恢复下载", Gauge::paused, GameAction::download,  //
     "Paused", "已暂停下载", Gauge::paused, {"resume", "cancel", "detail"}},
    {GameState::unzipping, "Unzipping files", "正在解压文件", Gauge::downloading, std::nullopt,  //
     "Unzipping", "正在解压", Gauge::downloading, {"cancelUnzip", "detail"}},
    {GameState::downloaded, "Click to install", "点击安装游戏", Gauge::hidden, GameAction::install,  //
     "Downloaded", "已下载", Gauge::hidden, {"install", "detail", "uninstall"}},
    {GameState::installed, "Click to start game", "点击开始游戏", Gauge::hidden, GameAction::play,  //
     "Installed", "已安装", Gauge::hidden, {"start", "detail", "uninstall"}},
    {GameState::updateAvailable, "Click to update game", "点击升级游戏", Gauge::hidden, GameAction::download,  //
     "Update", "可升级", Gauge::hidden, {"start", "update", "detail", "uninstall"}},
    {GameState::installing, "Installing game", "正在安装游戏", Gauge::hidden, std::nullopt,  //
     "Installing", "安装中", Gauge::hidden, kDetailOnly},
}};

constexpr const GameStateRow& gameStateRow(GameState state) { return kGameStates[static_cast<std::size_t>(codeOf(state))]; }

// The rows are in code order, so that a row is found by its state's code.
static_assert([] {
  for (int code = 0; code < kGameStateCount; ++code) {
    if (codeOf(kGameStates[static_cast<std::size_t>(code)].state) != code) return false;
  }
  return true;
}());

}  // namespace model
