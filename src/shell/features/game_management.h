#pragma once
// The box's games, managed end to end: the my games page (page 2 of the main screen), the game
// manager, its options menu and the no-space warning, with their host messages, component
// events, image scenes and the way back from a detail opened from the options menu.
#include <memory>
#include <string>
#include <vector>

#include "shell/feature.h"

namespace pages {
class myGamesLayout;
}
namespace games {
class gameManager;
class gameOptions;
class noSpaceWarning;
}  // namespace games
namespace model {
struct DownloadStatus;
struct GameEntry;
}  // namespace model
namespace protocol {
struct MyGames;
}

namespace shell {

class GameManagementFeature : public ShellFeature {
 public:
  GameManagementFeature();
  ~GameManagementFeature() override;

  // Page 2: the my games page.
  std::unique_ptr<widgets::Page> makePage(ShellContext& context, int pageId, engine::Group& parent, const std::string& lang) override;
  void build(ShellContext& context, const std::string& lang) override;

  // The components, for tests and tools (null until built).
  pages::myGamesLayout* myGames() const { return myGames_; }
  games::gameManager* manager() const { return manager_.get(); }
  games::gameOptions* options() const { return options_.get(); }
  games::noSpaceWarning* warning() const { return warning_.get(); }

 private:
  void buildScreens(const std::string& lang);
  void registerHostMessages();
  void registerEvents();

  void onMyGames(const protocol::MyGames& reply);
  void onGameManagement(const std::vector<model::GameEntry>& list);
  // Error 10 or 11 opens the warning over whatever is shown.
  void onStatusWarning(const model::DownloadStatus& status);
  void openManager();
  void closeManager();
  void openOptions(const engine::Value& choice);
  void closeOptions();
  void openOptionsDetail(const engine::Value& gameId);
  void backToManagerFromDetail();
  void closeWarning();
  void sendImages(const engine::Value& list);
  void requestManagementList();

  ShellContext* context_ = nullptr;
  pages::myGamesLayout* myGames_ = nullptr;  // owned by the shell, as page 2 of the flipper
  std::unique_ptr<games::gameManager> manager_;
  std::unique_ptr<games::gameOptions> options_;
  std::unique_ptr<games::noSpaceWarning> warning_;
  std::vector<engine::Subscription> hostMessages_;  // last: they end before the screens go
};

}  // namespace shell
