#pragma once
// The game detail screen: one game's name, poster tile with its download state, facts,
// description, a video preview and a "guess you like" column of related games. One instance is
// built at start-up and reused for every game; the shell opens it for an app id and feeds it the
// host's replies and every download status record. It reports every action on its view under
// the channel "gameInfoLayout" and never talks to the host.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scheduler.h"
#include "games/video_surface.h"
#include "model/game_detail.h"
#include "model/game_entry.h"
#include "model/game_state.h"
#include "widgets/pop_up_window.h"

namespace widgets {
class cellButton;
class progressBar;
}  // namespace widgets
namespace grids {
class PagedGridPanel;
}

namespace games {

namespace events {
inline constexpr engine::EventName downloadGame{"downloadGame"};      // the game id: start its download
inline constexpr engine::EventName pauseDownload{"pauseDownload"};    // the game id
inline constexpr engine::EventName resumeDownload{"resumeDownload"};  // the game id
inline constexpr engine::EventName install{"install"};                // the game id
inline constexpr engine::EventName updateGame{"updateGame"};          // the game id
// "startGame", "back", "javaLoadImage" and the related games' "loadGameDetail" are the kit's.
}  // namespace events

class gameInfoLayout : public widgets::popUpWindow {
 public:
  static constexpr engine::EventName kChannel{"gameInfoLayout"};
  static constexpr engine::Millis kVideoDelay = 2000;    // from the data to the video's preparation
  static constexpr engine::Millis kVideoRemoval = 500;   // from the loss of focus to the view's removal
  // The video view covers the video tile's poster face, so the tile's focus ring, drawn just
  // outside the face, stays visible around a playing video (the view is drawn above all else).
  static constexpr double kVideoShownY = 455, kVideoHiddenY = -1000;
  static constexpr const char* kPosterQuery = "?imageView2/2/h/256";
  static constexpr const char* kVideoPosterQuery = "?imageView2/2/h/512";
  static constexpr const char* kNoVideo = "No Video";
  static constexpr const char* kBuffering = "Buffering ...";

  // The texts of the page in one language.
  struct Texts {
    std::string type, size, lang, downloads, version, guess;
    std::string_view code;  // the language's code, for the state texts of model/game_state.h
  };
  static const Texts& textsFor(std::string_view lang);

  // Builds the page inside parent with the texts of lang ("CHN" Chinese, else English). Without a
  // video platform there is no preview (the video tile keeps its poster or "No Video").
  gameInfoLayout(engine::Group& parent, std::string_view lang, VideoPlatform* videoPlatform = nullptr);
  ~gameInfoLayout() override;

  // Fills the page from a detail record, asks for its two posters and schedules the video. A
  // record the page cannot show (no app id, an oversized field) changes nothing and gives false;
  // a progress that is no percentage is left out.
  bool setData(const model::GameDetail& record);
  // Shows a state code: codes of 100 or more are ignored, others become gameState; 0 to 9 set
  // the state text and the bar as their row of the state table says.
  void updateState(int code);
  // Applies a status record of the game shown; others are ignored, and a field that does not
  // read is left out while the rest applies.
  void updateStatus(const model::DownloadStatus& record);
  // The posters of the game shown (others are ignored): the download tile's and the video tile's.
  void setIcon(const std::string& appId, const std::string& path);
  void setVideoIcon(const std::string& appId, const std::string& path);
  // A related game's poster, by tile number.
  void setGuessIcon(int tile, const std::string& path);
  // Shows the related games of the game shown; lists for other games are ignored.
  void setGuessYouLike(const std::string& appId, std::optional<int> page, const model::GameList& list);
  // Pauses the video and moves it off-screen, also one that becomes ready later; showVideo plays
  // it and brings it back while focused.
  void hideVideo();
  void showVideo();

  void onFocus(std::optional<widgets::Direction> direction = std::nullopt) override;
  void lostFocus() override;
  void onKeyEvent(const widgets::KeyEvent& event) override;
  // Reports "back" with the value "gameInfoLayout".
  void dealWithBack() override;

  // Where the focus is inside the page.
  enum class Part { downloadTile, videoTile, guessGrid };
  Part focusedPart() const { return focused_; }

  std::string gameId;
  std::string prevPanel;
  int gameState = 0;
  const Texts& langString;
  bool isGuessReady = false;
  std::optional<std::string> videoUrl;
  bool isPlaying = false;
  bool isVideoHeld = false;  // hidden by hideVideo until showVideo

  // The controls, for the shell's wiring and for tests.
  engine::Text* nameText = nullptr;
  widgets::cellButton* downloadTile = nullptr;
  widgets::progressBar* bar = nullptr;
  engine::Text* stateText = nullptr;
  engine::Text* typeValue = nullptr;
  engine::Text* sizeValue = nullptr;
  engine::Text* downloadsValue = nullptr;
  engine::Text* languageValue = nullptr;
  engine::Text* versionValue = nullptr;
  engine::Text* dateText = nullptr;
  engine::Text* description = nullptr;
  widgets::cellButton* videoTile = nullptr;
  engine::Text* videoInfo = nullptr;
  engine::Text* guessTitle = nullptr;
  grids::PagedGridPanel* guessGrid = nullptr;
  VideoSurface* video() const { return video_.get(); }

 private:
  void buildInfoBox();
  engine::Text* addInfoRow(const std::string& label, double y);
  void prepareVideoWithDelay();
  void prepareVideo();
  // A notice of the view made `serial`-th; one of a view being removed removes it at once.
  void onVideoNotice(std::uint64_t serial, const VideoNotice& notice);
  void playPauseVideo();
  void removeVideo();
  // The video info text: "Buffering ..." while a video loads in sight, else the text at rest
  // ("No Video", or none over a video poster).
  void showVideoInfo();
  // Enter on the download tile: the action of gameState, while focused and not loading.
  void clickButton();
  void focusPart(Part part);
  bool onDownloadTouch(const engine::TouchEvent& event);
  bool onVideoTouch(const engine::TouchEvent& event);
  void setBarInfo(std::string text);
  void placeStateText();

  VideoPlatform* videoPlatform_;
  std::unique_ptr<widgets::cellButton> downloadTile_, videoTile_;
  std::unique_ptr<widgets::progressBar> bar_;
  std::unique_ptr<grids::PagedGridPanel> grid_;
  std::unique_ptr<VideoSurface> video_;
  std::unique_ptr<VideoSurface> leavingVideo_;  // the former game's view, hidden until its removal
  std::uint64_t videoSerial_ = 0;               // the serial of video_, counting every view made
  bool isBuffering_ = false;                    // video_ loads and has not yet reported ready or an error
  std::string videoInfoAtRest_;
  engine::Timer videoTimer_, removalTimer_;
  Part focused_ = Part::downloadTile;
  std::optional<Part> touchedPart_;  // the tile the current touch began on
  engine::Subscription backgroundTouch_, downloadTouch_, videoTouch_, gridEvents_;
};

}  // namespace games
