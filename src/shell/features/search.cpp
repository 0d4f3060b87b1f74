#include "shell/features/search.h"

#include "search/search_layout.h"
#include "protocol/inbound.h"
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
  namespace in = protocol::inbound;
  hostMessages_.push_back(context.onMessage<in::SearchTopics>([this](const std::vector<protocol::TopicDesc>& topics) { page_->setTopic(topics); }));
  hostMessages_.push_back(
      context.onMessage<in::SearchRecommend>([this](const std::vector<protocol::CellDesc>& cells) { page_->setRecommendGames(cells); }));
  hostMessages_.push_back(context.onMessage<in::SearchResult>([this](const protocol::SearchReply& reply) { onSearchResult(reply); }));
  for (const char* scene : {"randomGames", "searchResult"}) {
    context.onImageScene(scene, [this, scene](int buttonId, const std::string& path) { page_->updateButtonImage(scene, buttonId, path); });
  }
  // A chosen search topic ("requestTopic") opens the topic screen, whose feature handles it.
}

void SearchFeature::onSearchResult(const protocol::SearchReply& reply) {
  switch (reply.outcome) {
    case protocol::SearchOutcome::networkFailure: page_->networkFailure(); break;
    case protocol::SearchOutcome::noResult: page_->noResult(reply.keyword, reply.pageCount); break;
    case protocol::SearchOutcome::results: page_->setSearchResult(reply.keyword, reply.pageCount, reply.games); break;
  }
}

}  // namespace shell
