#pragma once
// The search page as a feature of the shell: it makes page 1 of the flipper and puts the host's
// topics, recommended games, results and posters on it. Its searches go out by the shell's
// "searchGame" route; a chosen search topic opens the topic screen of the catalogue feature.
#include <memory>
#include <string>
#include <vector>

#include "protocol/records.h"
#include "shell/feature.h"

namespace search {
class searchLayout;
}

namespace shell {

class SearchFeature : public ShellFeature {
 public:
  std::unique_ptr<widgets::Page> makePage(ShellContext& context, int pageId, engine::Group& parent,
                                          const std::string& lang) override;
  void build(ShellContext& context, const std::string& lang) override;

  // The page, once the flipper is built.
  search::searchLayout* page() const { return page_; }

 private:
  void onSearchResult(const protocol::SearchReply& reply);

  search::searchLayout* page_ = nullptr;
  std::vector<engine::Subscription> hostMessages_;  // last: they end before the screens go
};

}  // namespace shell
