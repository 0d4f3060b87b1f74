#include "shell/features/catalogue.h"

#include "catalogue/category_layout.h"
#include "catalogue/emu_panel2.h"
#include "catalogue/topic_layout.h"
#include "engine/log.h"
#include "games/game_info_layout.h"
#include "pages/cell_layout.h"
#include "search/search_topic_panel.h"
#include "shell/language.h"
#include "protocol/inbound.h"
#include "protocol/jl_communication.h"
#include "protocol/outbound.h"
#include "shell/transitions.h"
#include "widgets/page_flipper.h"

namespace shell {

using C = protocol::JLCommunication;
namespace events = widgets::events;

namespace {
constexpr const char* kRemoteTitle = "TV Remote";
constexpr const char* kRemoteTitleChinese = "遥控器游戏";

// Positions the screen by its centre at the middle of the stage and hides it; the open functions
// later run the opening transition on it.
void placeHidden(widgets::popUpWindow& screen) {
  screen.outerView->setPosition(engine::Stage::kWidth / 2, engine::Stage::kHeight / 2);
  screen.outerView->setVisible(false);
}
}  // namespace

// Defined here because destroying the owned screens needs their complete types, which the includes
// above provide.
CatalogueFeature::CatalogueFeature() = default;
CatalogueFeature::~CatalogueFeature() = default;

// The order matters: all later steps go through context_, and registerEvents dereferences the
// screens' views, so the screens must exist by then. The context is kept by pointer and used by
// handlers long after this returns, so it must outlive them.
void CatalogueFeature::build(ShellContext& context, const std::string& lang) {
  context_ = &context;
  lang_ = lang;
  buildScreens(lang);
  registerHostMessages();
  registerEvents();
}

void CatalogueFeature::buildScreens(const std::string& lang) {
  engine::Group& layer = context_->overlayLayer();
  emuPanel_ = std::make_unique<catalogue::emuPanel2>(layer, lang);
  categoryLayout_ = std::make_unique<catalogue::categoryLayout>(layer, lang);
  topicLayout_ = std::make_unique<catalogue::topicLayout>(layer);
  // The casts give the braced list one common element type; three different pointer types would
  // not deduce.
  for (widgets::popUpWindow* screen : {static_cast<widgets::popUpWindow*>(emuPanel_.get()),
                                       static_cast<widgets::popUpWindow*>(categoryLayout_.get()),
                                       static_cast<widgets::popUpWindow*>(topicLayout_.get())}) {
    placeHidden(*screen);
  }
  // The slots get plain pointers; the unique_ptr members remain the owners.
  context_->assignSlot("emuPanel2", emuPanel_.get());
  context_->assignSlot("categoryLayout", categoryLayout_.get());
  context_->assignSlot("topicLayout", topicLayout_.get());
}

// ---- host messages ------------------------------------------------------------------------------

void CatalogueFeature::registerHostMessages() {
  namespace in = protocol::inbound;
  ShellContext& c = *context_;
  const auto topicGames = [this](const protocol::TopicResult& reply) { onTopicGames(reply); };
  hostMessages_.push_back(c.onMessage<in::Platforms>([this](const std::vector<protocol::PlatformDesc>& list) { onPlatformList(list); }));
  hostMessages_.push_back(c.onMessage<in::RemoteCategories>([this](const protocol::CategoryPage& reply) { onCategoryPage(reply, true); }));
  hostMessages_.push_back(c.onMessage<in::PlatformCategories>([this](const protocol::CategoryPage& reply) { onCategoryPage(reply, false); }));
  hostMessages_.push_back(c.onMessage<in::TopicGames>(topicGames));
  hostMessages_.push_back(c.onMessage<in::SearchAlbumGames>(topicGames));

  context_->onStructImageScene("category", [this](const std::optional<std::string>& structId, int buttonId, const std::string& path) {
    if (!structId) {
      engine::log::debug("category image reply without a category ignored");
      return;
    }
    categoryLayout_->updateButtonImage(*structId, buttonId, path);
  });
  context_->onImageScene("topicLayout", [this](int buttonId, const std::string& path) { topicLayout_->updateButtonImage(buttonId, path); });
}

// The list is asked for by the opening, which shows the loading mode: a list that comes at any
// other time would replace tiles the user is moving among.
void CatalogueFeature::onPlatformList(const std::vector<protocol::PlatformDesc>& platforms) {
  if (!emuPanel_->isLoading) {
    engine::log::debug("platform list not asked for ignored");
    return;
  }
  emuPanel_->createBasicButtons(platforms);
  emuPanel_->setLoadingMode(false);
}

// A reply of the other kind (TV remote against platform), or naming another platform, is late:
// the screen shows another platform now.
void CatalogueFeature::onCategoryPage(const protocol::CategoryPage& reply, bool isRemote) {
  catalogue::categoryLayout& screen = *categoryLayout_;
  const bool showsRemote = screen.platformId == catalogue::categoryLayout::kRemotePlatform;
  if (isRemote != showsRemote || (!isRemote && reply.platformId && *reply.platformId != screen.platformId)) {
    engine::log::debug("category reply for a platform not shown ignored");
    return;
  }
  if (reply.categories) {
    screen.setCategory(*reply.categories);
    screen.setLoadingMode(false);
  }
  const auto page = model::wholeNumber(reply.pageCount);
  if (!page) {
    engine::log::debug("category games without a page number ignored");
    return;
  }
  screen.setGames(reply.games, *page);
}

// A reply for a topic no longer shown leaves the screen as it is, loading mode included.
void CatalogueFeature::onTopicGames(const protocol::TopicResult& reply) {
  if (reply.structId != topicLayout_->currentStructId) {
    engine::log::debug("games of topic ", reply.structId, " not shown ignored");
    return;
  }
  topicLayout_->setLoadingMode(false);
  topicLayout_->setResult(reply.structId, reply.games);
}

// ---- component events ---------------------------------------------------------------------------

void CatalogueFeature::registerEvents() {
  // The handlers below outlive this function. Capturing these two references binds to the shell's
  // own objects, not to the locals, whereas a local value captured the same way would dangle.
  ShellContext& context = *context_;
  widgets::pageFlipper& flipper = context.mainFlipper();

  context.onLoadPanel("platforms", [this](const engine::Value&) { openPlatforms(); });
  context.onLoadPanel("categories", [this](const engine::Value&) { openRemoteCategories(); });
  context.onEvent(widgets::pageFlipper::kChannel, pages::cellLayout::kLoadTopic, [this, &flipper](const engine::Value& topic) {
    // onLoadPanel takes the focus from the flipper before its handler runs; a plain event does
    // not, so it is done here before the topic opens.
    flipper.lostFocus();
    openTopic(topic["structId"].toText(), topic["topicName"].toText(), TopicSource::tile);
  });
  context.onEvent(widgets::pageFlipper::kChannel, search::events::requestTopic, [this, &flipper](const engine::Value& topic) {
    flipper.lostFocus();
    openTopic(topic["structId"].toText(), topic["topicName"].toText(), TopicSource::search);
  });

  // The platform list.
  using catalogue::emuPanel2;
  context.listenTo(*emuPanel_->view, emuPanel2::kChannel);
  context.onEvent(emuPanel2::kChannel, events::back, [this, &context, &flipper](const engine::Value&) {
    flipper.onFocus();
    context.transitions().backLayoutAnimation(*emuPanel_);
    context.reportMainPage();
  });
  context.onEvent(emuPanel2::kChannel, catalogue::events::loadCategories, [this](const engine::Value& platform) {
    // The list gives up the focus but is not closed, which is why "back" on the category screen
    // only has to focus it again.
    emuPanel_->lostFocus();
    openCategories(platform["id"].toText(), platform["name"].toText());
  });

  // The category screen.
  using catalogue::categoryLayout;
  context.listenTo(*categoryLayout_->view, categoryLayout::kChannel);
  context.onEvent(categoryLayout::kChannel, events::back, [this, &context, &flipper](const engine::Value&) {
    // The names must match those set by openRemoteCategories and openCategories; with any other
    // value nothing would regain the focus. Returning to the platform list reports no main page,
    // because that list is still open above it.
    if (categoryLayout_->prevPanel == "pageFlipper") {
      flipper.onFocus();
      context.reportMainPage();
    } else if (categoryLayout_->prevPanel == "emuPanel") {
      emuPanel_->onFocus();
    }
    context.transitions().backLayoutAnimation(*categoryLayout_);
  });
  context.onEvent(categoryLayout::kChannel, catalogue::events::requestCategory, [this](const engine::Value& request) { requestCategory(request); });
  context.onEvent(categoryLayout::kChannel, events::javaLoadImage, [this](const engine::Value& list) { requestImages(list); });
  context.onEvent(categoryLayout::kChannel, events::loadGameDetail, [this, &context](const engine::Value& gameId) {
    categoryLayout_->lostFocus();
    context.loadGameDetail(gameId.toText(), "category");
  });
  // The name must equal the one passed to loadGameDetail above, as it selects this handler. The
  // focus given up there is restored here.
  context.onDetailClosed("category", [this, &context] {
    categoryLayout_->onFocus();
    context.transitions().backLayoutAnimation(context.detailScreen());
  });

  // The topic screen keeps its focus beneath a detail opened from it: the detail comes first in
  // the key order.
  using catalogue::topicLayout;
  context.listenTo(*topicLayout_->view, topicLayout::kChannel);
  context.onEvent(topicLayout::kChannel, events::back, [this, &context, &flipper](const engine::Value&) {
    context.transitions().backLayoutAnimation(*topicLayout_);
    flipper.onFocus();
    context.reportMainPage();
  });
  context.onEvent(topicLayout::kChannel, events::javaLoadImage, [this](const engine::Value& list) { requestImages(list); });
  context.onEvent(topicLayout::kChannel, events::loadGameDetail,
                  [&context](const engine::Value& gameId) { context.loadGameDetail(gameId.toText(), "topic"); });
  context.onDetailClosed("topic", [this, &context] {
    topicLayout_->onFocus();
    context.transitions().backLayoutAnimation(context.detailScreen());
  });
}

void CatalogueFeature::openPlatforms() {
  context_->transitions().loadLayoutAnimation(*emuPanel_);
  emuPanel_->setLoadingMode(true);
  emuPanel_->removeAllButtons();
  context_->reportPage(C::PAGE_WORK_PAGE);
  context_->sender().send(protocol::outbound::platformList());
}

void CatalogueFeature::openRemoteCategories() {
  catalogue::categoryLayout& screen = *categoryLayout_;
  screen.prevPanel = "pageFlipper";
  screen.platformId = catalogue::categoryLayout::kRemotePlatform;
  screen.reset();
  screen.setName(isChinese(lang_) ? kRemoteTitleChinese : kRemoteTitle);
  screen.setLoadingMode(true);
  context_->transitions().loadLayoutAnimation(screen);
  context_->sender().send(protocol::outbound::remoteFirstPage());
  context_->reportPage(C::PAGE_WORK_PAGE);
}

// The platform list stays visible beneath.
void CatalogueFeature::openCategories(const std::string& platformId, const std::string& name) {
  catalogue::categoryLayout& screen = *categoryLayout_;
  screen.prevPanel = "emuPanel";
  screen.platformId = platformId;
  screen.reset();
  screen.setName(name);
  screen.setLoadingMode(true);
  context_->sender().send(protocol::outbound::platformGames(platformId));
  context_->transitions().loadLayoutAnimation(screen);
}

void CatalogueFeature::openTopic(const std::string& structId, const std::string& name, TopicSource source) {
  catalogue::topicLayout& screen = *topicLayout_;
  if (screen.isOnFocus && screen.currentStructId == structId) {
    engine::log::debug("topic ", structId, " is open already");
    return;
  }
  screen.setProperty(structId, name);
  screen.setLoadingMode(true);
  context_->transitions().loadLayoutAnimation(screen);
  context_->sender().send(source == TopicSource::tile ? protocol::outbound::topicGames(structId) : protocol::outbound::searchAlbum(structId));
  context_->reportPage(C::PAGE_WORK_PAGE);
}

void CatalogueFeature::requestCategory(const engine::Value& request) {
  const std::string platformId = request["platformId"].toText();
  const std::string category = request["structId"].toText();
  const std::string page = request["page"].toText();
  if (platformId == catalogue::categoryLayout::kRemotePlatform) {
    context_->sender().send(protocol::outbound::remoteCategoryPage(page, category));
  } else {
    context_->sender().send(protocol::outbound::platformCategoryPage(platformId, category, page));
  }
}

void CatalogueFeature::requestImages(const engine::Value& list) {
  const auto* requests = list.as<protocol::ImageRequestList>();
  if (requests == nullptr) {
    engine::log::debug("image request event without a request list ignored");
    return;
  }
  context_->sender().send(protocol::outbound::imageRequests(*requests));
}

}  // namespace shell
