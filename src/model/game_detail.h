#pragma once
// The detail of one game and a change of its download state, as the decoders leave them and the
// game detail screen (and later the game manager) reads them.
#include <optional>
#include <string>

#include "model/host_number.h"

namespace model {

// The detail of one game.
struct GameDetail {
  std::string appId;
  std::string appName;
  std::string appType;
  std::string appSize;
  std::string appDownload;                      // number of downloads, as text
  std::string appLastModify;                    // date and time; screens show the first 10 chars
  std::string appLanguage;
  std::string appVersion;
  std::string appDescription;
  std::optional<int> appState;                  // GameState code, a JSON number
  std::optional<std::string> appDownloadProgress;  // "<whole number>%"
  std::string appCtrlType;
  std::string appPlatform;
  std::string appIcon;                          // poster address
  std::string appVideoIcon;                     // video poster address, "" when none
  std::string appVideoUrl;                      // preview video address
  friend bool operator==(const GameDetail&, const GameDetail&) = default;
};

// A change of one game's download, unpacking or install state ("game_download").
struct DownloadStatus {
  std::string appId;
  std::optional<HostNumber> stateCode;          // GameState code, number or numeric text
  std::optional<std::string> downloadProgress;  // "<whole number>%"
  std::string downloadSpeed;                    // shown as it comes
  std::optional<std::string> dzipProgress;      // unpacking progress, "<whole number>%"
  std::optional<int> errorState;                // 10 no space to download, 11 no space to unpack
  std::string needSpace;                        // need_Space: the space needed, as worded
  friend bool operator==(const DownloadStatus&, const DownloadStatus&) = default;
};

// Error codes of DownloadStatus::errorState.
inline constexpr int kErrorNoSpaceToDownload = 10;
inline constexpr int kErrorNoSpaceToUnpack = 11;

}  // namespace model
