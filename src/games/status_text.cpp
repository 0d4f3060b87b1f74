#include "games/status_text.h"

#include "engine/log.h"
#include "widgets/progress_bar.h"

namespace games {

void showGauge(widgets::progressBar& bar, model::Gauge gauge) {
  switch (gauge) {
    case model::Gauge::unchanged: break;
    case model::Gauge::hidden: bar.view->setVisible(false); break;
    case model::Gauge::emptied:
      bar.view->setVisible(false);
      bar.setProgress(0);
      bar.setProgressInfo("");
      break;
    case model::Gauge::downloading:
      bar.view->setVisible(true);
      bar.downloadMode();
      break;
    case model::Gauge::paused:
      bar.view->setVisible(true);
      bar.pauseMode();
      break;
  }
}

model::DownloadStatus readablePart(const model::DownloadStatus& record, std::string_view screen) {
  constexpr std::size_t kMaxSpeed = 1024;
  model::DownloadStatus out = record;
  const auto leaveOut = [&](const char* what) { engine::log::debug(screen, ": ", what, " of ", record.appId.substr(0, 64), " left out"); };
  if (out.stateCode && !out.stateCode->whole()) {
    leaveOut("a state code that is not a whole number");
    out.stateCode.reset();
  }
  if (out.downloadProgress && !percentOf(*out.downloadProgress)) {
    leaveOut("a download progress that is not a percentage");
    out.downloadProgress.reset();
  }
  if (out.dzipProgress && !percentOf(*out.dzipProgress)) {
    leaveOut("an unzip progress that is not a percentage");
    out.dzipProgress.reset();
  }
  if (out.downloadSpeed.size() > kMaxSpeed) {
    leaveOut("an oversized speed");
    out.downloadSpeed.clear();
  }
  return out;
}

}  // namespace games
