#include "games/game_info_layout.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/stage.h"
#include "engine/utf8.h"
#include "games/status_text.h"
#include "grids/paged_grid_panel.h"
#include "widgets/cell_button.h"
#include "widgets/page.h"
#include "widgets/progress_bar.h"

namespace games {

namespace {
using widgets::Direction;
using widgets::Key;

// Where the controls stand on the 1920 x 1080 canvas.
constexpr double kNameX = 100, kNameY = 140, kNameSize = 32;
constexpr double kTileX = 311, kTileY = 340, kTileCellsW = 4, kTileCellsH = 2, kTileZoom = 1.05;
constexpr double kBarX = -9, kBarY = 40;           // from the download tile's centre
// The download tile's title strip is taller than a game tile's, so that the two-line state texts
// ("Downloading...\nClick to Pause") stand inside it with room above and below; it grows upwards
// from the poster's bottom edge, clear of the progress bar, and the state text and the icons
// stand on its middle.
constexpr double kStripHeight = 80, kStateTextSize = 24;
constexpr double kInfoX = 311, kInfoY = 617, kInfoW = 412, kInfoH = 214, kInfoRadius = 12;
constexpr double kLabelX = 120, kInfoSize = 24, kDateX = 345;
constexpr double kTypeY = 535, kSizeY = 575, kDownloadsY = 615, kLanguageY = 655, kVersionY = 695;
constexpr double kDescriptionX = 105, kDescriptionY = 750, kDescriptionW = 1400, kDescriptionSize = 28;
constexpr double kVideoTileX = 1015, kVideoTileY = 455, kVideoCellsW = 9, kVideoCellsH = 3.43, kVideoZoom = 1.01;
constexpr double kVideoInfoY = 470, kVideoInfoSize = 60;
constexpr double kGuessTitleX = 1540, kGuessTitleY = 140, kGuessTitleSize = 32;
// The related games' grid: drawn a little larger than the Part's 0.65 so that its captions (30 px
// on a tile) stay at least 20 px on the canvas.
constexpr double kGridX = 1535, kGridY = 179, kGridScale = 0.67;

// What the page accepts from the host: longer texts are not a game's and are refused whole.
constexpr size_t kMaxId = 64, kMaxText = 1024, kMaxAddress = 8192, kMaxDescription = 16384;

const gameInfoLayout::Texts kEnglish{"Type: ", "Size: ", "Language: ", "Downloads: ", "Version: ", "Guess You Like", "EN"};
const gameInfoLayout::Texts kChinese{"类型: ", "大小: ", "语言: ", "下载: ", "版本: ", "猜你喜欢", "CHN"};

// What enter on the download tile reports in a state: the request for its row's action, under
// the name the shell routes. One action, a download, is asked for three ways: a first download,
// its resumption and an update.
std::optional<engine::EventName> enterEvent(model::GameState state) {
  using model::GameAction;
  using model::GameState;
  const auto action = model::gameStateRow(state).enter;
  if (!action) return std::nullopt;
  switch (*action) {
    case GameAction::download:
      return state == GameState::paused            ? events::resumeDownload
             : state == GameState::updateAvailable ? events::updateGame
                                                   : events::downloadGame;
    case GameAction::pause: return events::pauseDownload;
    case GameAction::install: return events::install;
    case GameAction::play: return widgets::events::startGame;
    default: return std::nullopt;
  }
}

// The first `count` characters of a UTF-8 text.
std::string firstCharacters(const std::string& text, size_t count) {
  // at counts bytes while n counts characters, so the cut falls between characters. With "类型: "
  // and a count of 2, each character takes three bytes and at ends at 6. A text shorter than the
  // count comes back whole.
  size_t at = 0;
  for (size_t n = 0; n < count && at < text.size(); ++n) at += std::max<size_t>(1, engine::utf8SequenceLength(text, at));
  return text.substr(0, std::min(at, text.size()));
}

bool fits(const std::string& text, size_t limit) { return text.size() <= limit; }

// Why a detail record cannot be shown, or none when it can.
const char* detailProblem(const model::GameDetail& r) {
  if (r.appId.empty() || !fits(r.appId, kMaxId)) return "no usable app id";
  for (const std::string* text : {&r.appName, &r.appType, &r.appSize, &r.appDownload, &r.appLastModify, &r.appLanguage,
                                  &r.appVersion, &r.appCtrlType, &r.appPlatform}) {
    if (!fits(*text, kMaxText)) return "an oversized text";
  }
  for (const std::string* address : {&r.appIcon, &r.appVideoIcon, &r.appVideoUrl}) {
    if (!fits(*address, kMaxAddress)) return "an oversized address";
  }
  if (!fits(r.appDescription, kMaxDescription)) return "an oversized description";
  return nullptr;
}

// Left-aligned texts are anchored at the middle of their left edge, so x is where the text begins;
// addInfoRow depends on this to join a value to its label. Texts with another alignment keep the
// anchor they were made with.
engine::Text* addText(engine::Group& parent, double size, double x, double y, engine::TextAlign align = engine::TextAlign::left) {
  auto* text = parent.add<engine::Text>("", engine::TextStyle{.fontSize = size, .align = align});
  if (align == engine::TextAlign::left) text->setAnchor(0, 0.5);
  text->setPosition(x, y);
  return text;
}

}  // namespace

const gameInfoLayout::Texts& gameInfoLayout::textsFor(std::string_view lang) { return lang == "CHN" ? kChinese : kEnglish; }

gameInfoLayout::gameInfoLayout(engine::Group& parent, std::string_view lang, VideoPlatform* videoPlatform)
    : popUpWindow(parent), langString(textsFor(lang)), videoPlatform_(videoPlatform) {
  channel = kChannel;
  tag = "gameInfoLayout";
  isReady = false;  // until the routing's opening transition ends
  outerView->setName("gameInfoLayout");
  engine::Group& work = *view;

  auto* background = work.add<engine::Image>(engine::ImageSource{engine::Folder::assets, "background.png", 0},
                                            engine::Stage::kWidth, engine::Stage::kHeight);
  background->setAnchor(0, 0);
  backgroundTouch_ = background->setTouchListener([](const engine::TouchEvent&) { return true; });

  nameText = addText(work, kNameSize, kNameX, kNameY);
  nameText->setName("gameName");

  downloadTile_ = std::make_unique<widgets::cellButton>(work, kTileCellsW, kTileCellsH);
  downloadTile = downloadTile_.get();
  downloadTile->view->setName("downloadTile");
  downloadTile->view->setPosition(kTileX, kTileY);
  downloadTile->zoomInX = downloadTile->zoomInY = kTileZoom;
  downloadTile->zoomOutX = downloadTile->zoomOutY = 1;
  downloadTile->placeHolder->setVisible(false);
  bar_ = std::make_unique<widgets::progressBar>(*downloadTile->view);
  bar = bar_.get();
  bar->view->setPosition(kBarX, kBarY);
  bar->view->setVisible(false);
  for (engine::Image* slice : {downloadTile->tbbgLeft, downloadTile->tbbgMid, downloadTile->tbbgRight}) {
    const double bottom = slice->y() + slice->height() / 2;
    slice->setSize(slice->width(), kStripHeight);
    slice->setY(bottom - kStripHeight / 2);
  }
  stateText = addText(*downloadTile->view, kStateTextSize, 0, downloadTile->tbbgMid->y(), engine::TextAlign::center);
  stateText->setName("stateText");
  downloadTouch_ = downloadTile->view->setTouchListener([this](const engine::TouchEvent& e) { return onDownloadTouch(e); });

  buildInfoBox();
  description = work.add<engine::Text>("", engine::TextStyle{.fontSize = kDescriptionSize, .wrapWidth = kDescriptionW});
  description->setName("description");
  description->setAnchor(0, 0);
  description->setPosition(kDescriptionX, kDescriptionY);

  videoTile_ = std::make_unique<widgets::cellButton>(work, kVideoCellsW, kVideoCellsH);
  videoTile = videoTile_.get();
  videoTile->view->setName("videoTile");
  videoTile->view->setPosition(kVideoTileX, kVideoTileY);
  videoTile->titleBar->setVisible(false);
  videoTile->zoomInX = videoTile->zoomInY = kVideoZoom;
  videoTile->zoomOutX = videoTile->zoomOutY = 1;
  videoTouch_ = videoTile->view->setTouchListener([this](const engine::TouchEvent& e) { return onVideoTouch(e); });
  videoInfo = addText(work, kVideoInfoSize, kVideoTileX, kVideoInfoY, engine::TextAlign::center);
  videoInfo->setName("videoInfo");
  videoInfoAtRest_ = kNoVideo;
  showVideoInfo();

  guessTitle = addText(work, kGuessTitleSize, kGuessTitleX, kGuessTitleY);
  guessTitle->setName("guessTitle");
  guessTitle->setText(langString.guess);
  // The column stands clear of the video tile and the canvas edge: its window leaves room for a
  // focused tile on every side.
  grid_ = std::make_unique<grids::PagedGridPanel>(grids::panelConfig(grids::PanelKind::grid3x3), work, lang);
  guessGrid = grid_.get();
  guessGrid->view->setPosition(kGridX, kGridY);
  guessGrid->view->setScale(kGridScale);
  // The related games' events leave on this page's channel, unchanged.
  gridEvents_ = guessGrid->view->addEventListener(guessGrid->channel, [this](const engine::ComponentEvent& e) { forward(e); });
  guessGrid->lostFocus();
  downloadTile->lostFocus();
  videoTile->lostFocus();
  updateState(0);
}

// Defined here rather than in the header, which only declares the tile, bar and grid classes: the
// unique_ptr members need the complete types to delete their objects.
gameInfoLayout::~gameInfoLayout() = default;

void gameInfoLayout::buildInfoBox() {
  engine::Group& work = *view;
  auto* box = work.add<engine::Rect>(kInfoW, kInfoH);
  box->setName("infoBox");
  box->setPosition(kInfoX, kInfoY);
  box->setCornerRadius(kInfoRadius);
  box->setFill({0, 0, 0, 1});
  box->setAlpha(0.4);
  typeValue = addInfoRow(langString.type, kTypeY);
  sizeValue = addInfoRow(langString.size, kSizeY);
  downloadsValue = addInfoRow(langString.downloads, kDownloadsY);
  languageValue = addInfoRow(langString.lang, kLanguageY);
  versionValue = addInfoRow(langString.version, kVersionY);
  dateText = addText(work, kInfoSize, kDateX, kTypeY);
  dateText->setName("date");
}

// The label gets its text before its width is read, as the value starts where the label ends: a
// label 70 wide puts the value at 120 + 70 = 190. The returned text is the value's, still empty
// for setData to fill; the label is not kept because its text does not change.
engine::Text* gameInfoLayout::addInfoRow(const std::string& label, double y) {
  engine::Text* labelText = addText(*view, kInfoSize, kLabelX, y);
  labelText->setText(label);
  return addText(*view, kInfoSize, kLabelX + labelText->width(), y);
}

// ---- data ---------------------------------------------------------------------------------------

bool gameInfoLayout::setData(const model::GameDetail& record) {
  if (const char* problem = detailProblem(record)) {
    engine::log::debug("game detail ignored: ", problem);
    return false;
  }
  typeValue->setText(record.appType);
  sizeValue->setText(record.appSize);
  downloadsValue->setText(record.appDownload);
  languageValue->setText(record.appLanguage);
  versionValue->setText(record.appVersion);
  dateText->setText(firstCharacters(record.appLastModify, 10));
  description->setText(record.appDescription);
  gameId = record.appId;
  // The progress is optional: one that is no percentage leaves the bar as it is.
  if (const auto percent = record.appDownloadProgress ? percentOf(*record.appDownloadProgress) : std::nullopt) {
    bar->setProgress(*percent);
    setBarInfo(*record.appDownloadProgress);
  } else if (record.appDownloadProgress) {
    engine::log::debug("game detail: a progress that is not a percentage left out");
  }
  if (record.appState) updateState(*record.appState);
  nameText->setText(record.appName);
  downloadTile->setControlType(record.appCtrlType);
  downloadTile->setPlatform(record.appPlatform);
  placeStateText();

  model::ImageRequestList requests;
  requests.push_back({record.appIcon + kPosterQuery, {.buttonId = record.appId, .scene = "gameInfoLayout"}});
  if (!record.appVideoIcon.empty()) {
    requests.push_back({record.appVideoIcon + kVideoPosterQuery, {.buttonId = record.appId, .scene = "gameInfoLayout_big"}});
  }
  report(widgets::events::javaLoadImage, engine::Value::of(std::move(requests)));

  videoUrl = record.appVideoUrl;
  prepareVideoWithDelay();
  return true;
}

void gameInfoLayout::updateState(int code) {
  if (code >= 100) return;
  gameState = code;
  const auto state = model::gameStateOf(code);
  if (!state) return;
  const model::GameStateRow& row = model::gameStateRow(*state);
  stateText->setText(std::string(row.detailText(langString.code)));
  placeStateText();
  showGauge(*bar, row.detailGauge);
}

void gameInfoLayout::updateStatus(const model::DownloadStatus& status) {
  if (status.appId != gameId) return;
  const model::DownloadStatus record = readablePart(status, "game detail");
  if (const auto code = model::wholeNumber(record.stateCode)) {
    updateState(*code);
    if (*code == model::codeOf(model::GameState::paused)) setBarInfo(numberText(bar->progress) + "%");
  }
  if (record.downloadProgress) {
    const double p = *percentOf(*record.downloadProgress);
    const std::string digits = record.downloadProgress->substr(0, record.downloadProgress->size() - 1);
    bar->setProgress(p);
    const bool paused = gameState == model::codeOf(model::GameState::paused);
    setBarInfo(paused ? digits + "%" : digits + "%\n" + record.downloadSpeed);
  }
  if (record.dzipProgress) {
    bar->setProgress(*percentOf(*record.dzipProgress));
    setBarInfo(*record.dzipProgress);
  }
  if (record.errorState == model::kErrorNoSpaceToDownload || record.errorState == model::kErrorNoSpaceToUnpack) hideVideo();
}

// The state text stands centred on the tile's title strip, where the control icon and the platform
// badge sit at the left end: a text that would reach over them moves right as far as it needs,
// without leaving the tile. The icons, placed by the tile on a strip of the usual height, move
// up onto the middle of the taller one.
void gameInfoLayout::placeStateText() {
  constexpr double kGap = 8;
  const double half = stateText->width() / 2;
  double iconsRight = -downloadTile->imageWidth / 2;
  for (engine::Image* icon : {downloadTile->ctrlIcon, downloadTile->platformIcon}) {
    if (icon == nullptr) continue;
    icon->setY(stateText->y());
    if (icon->isVisible()) iconsRight = std::max(iconsRight, icon->x() + icon->width());
  }
  double x = std::max(0.0, iconsRight + kGap + half);
  x = std::min(x, std::max(0.0, downloadTile->imageWidth / 2 - kGap - half));
  stateText->setX(x);
}

void gameInfoLayout::setBarInfo(std::string text) { bar->setProgressInfo(std::move(text)); }

void gameInfoLayout::setIcon(const std::string& appId, const std::string& path) {
  if (appId != gameId) return;
  downloadTile->fillPoster({engine::Folder::documents, path, 0});
}

void gameInfoLayout::setVideoIcon(const std::string& appId, const std::string& path) {
  if (appId != gameId) return;
  videoTile->fillPoster({engine::Folder::documents, path, 0});
  videoInfoAtRest_.clear();
  showVideoInfo();
}

void gameInfoLayout::setGuessIcon(int tile, const std::string& path) { guessGrid->updateButtonImage(tile, path); }

void gameInfoLayout::setGuessYouLike(const std::string& appId, std::optional<int> page, const model::GameList& list) {
  if (appId != gameId) return;
  // Stays set until lostFocus. While it is set, onFocus leaves the grid alone, so a list that
  // arrives before the focus is not wiped.
  isGuessReady = true;
  guessGrid->setResult(list, page);
  guessGrid->view->setVisible(true);
  guessTitle->setVisible(true);
  // The new list replaces the tiles the focus stood on, so the focus steps back to the video tile.
  if (focused_ == Part::guessGrid) focusPart(Part::videoTile);
  guessGrid->lostFocus();
}

// ---- video --------------------------------------------------------------------------------------

void gameInfoLayout::prepareVideoWithDelay() {
  videoTimer_ = view->stage().scheduler().after(kVideoDelay, [this] { prepareVideo(); });
}

void gameInfoLayout::prepareVideo() {
  if (!videoUrl || videoUrl->empty() || !isOnFocus) return;
  if (!video_ && videoPlatform_ == nullptr) {
    // A program without a player keeps the video poster: there is nothing to wait for.
    engine::log::debug("no video player: the preview is not shown");
    return;
  }
  if (!video_) {
    const engine::Bounds place{kVideoTileX - videoTile->imageWidth / 2, kVideoShownY - videoTile->imageHeight / 2,
                               videoTile->imageWidth, videoTile->imageHeight};
    const std::uint64_t serial = ++videoSerial_;
    video_ = videoPlatform_->createVideo(*view, place, [this, serial](const VideoNotice& notice) { onVideoNotice(serial, notice); });
    if (!video_) return;
    if (isVideoHeld) video_->setY(kVideoHiddenY);  // a new view stands in its place at once
  }
  isBuffering_ = true;
  showVideoInfo();
  video_->load(*videoUrl);
}

void gameInfoLayout::onVideoNotice(std::uint64_t serial, const VideoNotice& notice) {
  // The former game's view, still loading when its game was left, reports nothing to this one.
  if (serial != videoSerial_ || !video_) {
    leavingVideo_.reset();
    return;
  }
  if (!isOnFocus) {
    removeVideo();
    return;
  }
  if (notice.errorCode) {
    isBuffering_ = false;
    showVideoInfo();
    if (videoPlatform_ != nullptr) videoPlatform_->showAlert("Error!", notice.errorMessage);
    return;
  }
  if (notice.phase == "ready") {
    isBuffering_ = false;
    showVideoInfo();
    // A video that becomes ready while something covers the page waits, hidden, for showVideo.
    if (!isVideoHeld) {
      video_->play();
      isPlaying = true;
      video_->setY(kVideoShownY);
    }
  }
}

void gameInfoLayout::showVideoInfo() { videoInfo->setText(isBuffering_ && !isVideoHeld ? kBuffering : videoInfoAtRest_); }

// The toggle goes by isPlaying, which changes along with the calls made here and not with the
// player's "playing", "paused" or "ended" notices.
void gameInfoLayout::playPauseVideo() {
  if (!video_) return;
  if (isPlaying) {
    video_->pause();
    isPlaying = false;
  } else {
    video_->play();
    isPlaying = true;
  }
}

void gameInfoLayout::hideVideo() {
  isVideoHeld = true;
  showVideoInfo();
  if (!video_) return;
  video_->pause();
  video_->setY(kVideoHiddenY);
}

void gameInfoLayout::showVideo() {
  isVideoHeld = false;
  showVideoInfo();
  if (!isOnFocus || !video_) return;
  video_->play();
  video_->setY(kVideoShownY);
}

// Destroying the surface takes it off the screen and ends its notices; safe from inside one.
void gameInfoLayout::removeVideo() {
  video_.reset();
  isBuffering_ = false;
}

// ---- focus and keys -----------------------------------------------------------------------------

void gameInfoLayout::onFocus(std::optional<Direction>) {
  isOnFocus = true;
  focusPart(Part::downloadTile);
  // The bar is shared by the games shown in turn, so the former one's progress is cleared. A
  // setData made before this call would lose its progress here.
  bar->setProgress(0);
  if (!isGuessReady) {
    guessGrid->reset();
    guessGrid->lostFocus();
    guessGrid->view->setVisible(false);
    guessTitle->setVisible(false);
  }
}

void gameInfoLayout::lostFocus() {
  isOnFocus = false;
  isPlaying = false;
  isReady = false;
  videoTimer_.cancel();
  videoUrl.reset();
  // The view leaves with its game: whatever it reports from now on, it never plays again, also
  // not over the next game opened in this page before its removal.
  if (video_) {
    video_->pause();
    video_->setY(kVideoHiddenY);
    leavingVideo_ = std::move(video_);
    removalTimer_ = view->stage().scheduler().after(kVideoRemoval, [this] { leavingVideo_.reset(); });
  }
  isBuffering_ = false;
  videoInfoAtRest_ = kNoVideo;
  showVideoInfo();
  videoTile->reset();
  videoTile->lostFocus();
  downloadTile->reset();
  downloadTile->lostFocus();
  guessGrid->lostFocus();
  isGuessReady = false;
}

void gameInfoLayout::dealWithBack() { report(widgets::events::back, std::string(kChannel.text())); }

// Moves the focus inside the page: focused_ and the look of the three parts change together, and a
// part not chosen is told it lost the focus even if it had none. Whether the grid is visible is
// not tested here; onKeyEvent does that before it calls.
void gameInfoLayout::focusPart(Part part) {
  focused_ = part;
  if (part == Part::downloadTile) downloadTile->onFocus(); else downloadTile->lostFocus();
  if (part == Part::videoTile) videoTile->onFocus(); else videoTile->lostFocus();
  if (part == Part::guessGrid) guessGrid->onFocus(); else guessGrid->lostFocus();
}

void gameInfoLayout::onKeyEvent(const widgets::KeyEvent& event) {
  if (!isReady || !event.value) return;
  const Key key = *event.value;
  if (key == Key::back) {
    dealWithBack();
    return;
  }
  switch (focused_) {
    case Part::downloadTile:
      if (key == Key::right) focusPart(Part::videoTile);
      if (key == Key::enter) clickButton();
      break;
    case Part::videoTile:
      if (key == Key::left) focusPart(Part::downloadTile);
      if (key == Key::right && guessGrid->view->isVisible()) focusPart(Part::guessGrid);
      if (key == Key::enter) playPauseVideo();
      break;
    case Part::guessGrid:
      if (key == Key::left) {
        focusPart(Part::videoTile);
      } else {
        guessGrid->onKeyEvent(event);
      }
      break;
  }
}

// While the detail record is awaited, gameState may still be the former game's: enter waits
// for the record rather than act on a state that is not this game's.
void gameInfoLayout::clickButton() {
  if (!isOnFocus || isLoading) return;
  const auto state = model::gameStateOf(gameState);
  if (!state) return;
  if (const auto event = enterEvent(*state)) report(*event, gameId);
}

// A touch on a tile gives it the focus; its release acts as enter on it. A touch that began
// elsewhere and ends over the tile does not.
bool gameInfoLayout::onDownloadTouch(const engine::TouchEvent& event) {
  if (!isOnFocus) return true;
  if (event.phase == engine::TouchPhase::began) {
    focusPart(Part::downloadTile);
    touchedPart_ = Part::downloadTile;
  } else if (event.phase == engine::TouchPhase::ended && touchedPart_ == Part::downloadTile) {
    touchedPart_.reset();
    clickButton();
  }
  return true;
}

// Shares touchedPart_ with onDownloadTouch, so a touch begun on one tile and ended on the other
// triggers neither.
bool gameInfoLayout::onVideoTouch(const engine::TouchEvent& event) {
  if (!isOnFocus) return true;
  if (event.phase == engine::TouchPhase::began) {
    focusPart(Part::videoTile);
    touchedPart_ = Part::videoTile;
  } else if (event.phase == engine::TouchPhase::ended && touchedPart_ == Part::videoTile) {
    touchedPart_.reset();
    playPauseVideo();
  }
  return true;
}

}  // namespace games
