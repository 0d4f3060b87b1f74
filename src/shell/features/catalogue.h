#pragma once
// The catalogue's screens in the shell: the platform list, the category screen (of a platform or
// of the TV remote games) and the topic screen. This feature builds them, opens them from the
// main screen's tiles, feeds them the host's platforms, categories and topics, and returns the
// focus step by step on back, also from a game detail opened on one of them.
#include <memory>
#include <string>
#include <vector>

#include "protocol/records.h"
#include "shell/feature.h"

namespace catalogue {
class emuPanel2;
class categoryLayout;
class topicLayout;
}  // namespace catalogue

namespace shell {

class CatalogueFeature : public ShellFeature {
 public:
  // Where a topic opened from: a topic tile of a layout page or a search topic of the search page.
  // Each asks the host with its own request.
  enum class TopicSource { tile, search };

  CatalogueFeature();
  ~CatalogueFeature() override;

  void build(ShellContext& context, const std::string& lang) override;

  // Opens the topic screen for a topic and asks the host for its games. The flipper's "loadTopic"
  // and "requestTopic" come here; opening the topic that is opening or open already does nothing.
  void openTopic(const std::string& structId, const std::string& name, TopicSource source);

  // The screens (null before the main screen is built).
  catalogue::emuPanel2* platformList() const { return emuPanel_.get(); }
  catalogue::categoryLayout* categoryScreen() const { return categoryLayout_.get(); }
  catalogue::topicLayout* topicScreen() const { return topicLayout_.get(); }

 private:
  void buildScreens(const std::string& lang);
  void registerHostMessages();
  void registerEvents();

  void openPlatforms();
  void openRemoteCategories();
  void openCategories(const std::string& platformId, const std::string& name);
  void onPlatformList(const std::vector<protocol::PlatformDesc>& platforms);
  void onCategoryPage(const protocol::CategoryPage& reply, bool isRemote);
  void onTopicGames(const protocol::TopicResult& reply);
  void requestCategory(const engine::Value& request);
  void requestImages(const engine::Value& list);

  ShellContext* context_ = nullptr;
  std::string lang_;
  std::unique_ptr<catalogue::emuPanel2> emuPanel_;
  std::unique_ptr<catalogue::categoryLayout> categoryLayout_;
  std::unique_ptr<catalogue::topicLayout> topicLayout_;
  std::vector<engine::Subscription> hostMessages_;  // last: they end before the screens go
};

}  // namespace shell
