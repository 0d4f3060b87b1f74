#include "shell/features/search.h"

#include "search/search_layout.h"
#include "protocol/decoders.h"
#include "protocol/jl_communication.h"

namespace shell {

using C = protocol::JLCommunication;

std::unique_ptr<widgets::Page> SearchFeature::makePage(ShellContext&, int pageId, engine::Group& parent, const std::string& lang) {
  if (pageId != 1) return nullptr;
  auto page = std::make_unique<search::searchLayout>(parent, lang);
  page_ = page.get();
  return page;
}

void SearchFeature::build(ShellContext& context, const std::string&) {
  if (page_ == nullptr) return;
  context.onHostMessage(C::J_ACTION_PAGE_DATA, C::J_DATA_TYPE_SEARCH, [this](const std::string& data) { onTopics(data); });
  context.onHostMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_RECOMMEND,
                        [this](const std::string& data) { onRecommendGames(data); });
  context.onHostMessage(C::J_ACTION_PAGE_DATA, C::J_ACTION_PAGE_DATA_SEARCH_RESULT,
                        [this](const std::string& data) { onSearchResult(data); });
  for (const char* scene : {"randomGames", "searchResult"}) {
    context.onImageScene(scene, [this, scene](int buttonId, const std::string& path) { page_->updateButtonImage(scene, buttonId, path); });
  }
  // A chosen search topic ("requestTopic") opens the topic screen, whose feature handles it.
}

void SearchFeature::onTopics(const std::string& data) {
  if (const auto topics = protocol::decodeTopics(data)) page_->setTopic(*topics);
}

void SearchFeature::onRecommendGames(const std::string& data) {
  if (auto cells = protocol::decodeLayout(data)) page_->setRecommendGames(std::move(*cells));
}

void SearchFeature::onSearchResult(const std::string& data) {
  const auto reply = protocol::decodeSearchResult(data);
  if (!reply) return;
  switch (reply->outcome) {
    case protocol::SearchOutcome::networkFailure: page_->networkFailure(); break;
    case protocol::SearchOutcome::noResult: page_->noResult(reply->keyword, reply->pageCount); break;
    case protocol::SearchOutcome::results: page_->setSearchResult(reply->keyword, reply->pageCount, reply->games); break;
  }
}

}  // namespace shell
