// Fuzz target for everything that reads host payloads: every decoder of
// src/protocol/decoders.h gets the same input, and every text that comes out must be
// valid UTF-8. Built with the fuzz preset and run by fuzz/run.sh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "protocol/decoders.h"
#include "protocol/utf8.h"

namespace {

void expectValid(std::string_view text) {
  if (!protocol::isValidUtf8(text)) std::abort();
}

void expectValid(const protocol::GameList& games) {
  for (const auto& game : games) {
    expectValid(game.appId);
    expectValid(game.name);
    if (game.background) expectValid(*game.background);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view data(reinterpret_cast<const char*>(bytes), size);
  using namespace protocol;
  if (auto info = decodeUserInfo(data)) expectValid(info->name);
  (void)decodeLoginProgress(data);
  if (auto language = decodeLanguage(data)) expectValid(*language);
  if (auto pads = decodeGamepadList(data)) {
    for (const auto& pad : *pads) expectValid(pad.name);
  }
  (void)decodeRootAccess(data);
  if (auto message = decodeGamepadMessage(data)) expectValid(*message);
  (void)decodeImeReady(data);
  if (auto games = decodeMyGames(data)) expectValid(games->installed);
  if (auto games = decodeGameList(data)) expectValid(*games);
  if (auto cells = decodeLayout(data)) {
    for (const auto& cell : *cells) {
      expectValid(cell.caption);
      if (cell.cell && (cell.cell->left > cell.cell->right || cell.cell->top > cell.cell->bottom)) std::abort();
    }
  }
  if (auto page = decodeTopListPage(data)) expectValid(page->games);
  if (auto page = decodeCategoryPage(data)) {
    for (const auto& [id, games] : page->games) {
      expectValid(id);
      expectValid(games);
    }
  }
  (void)decodePlatforms(data);
  (void)decodeTopics(data);
  if (auto topic = decodeTopicResult(data)) expectValid(topic->games);
  if (auto search = decodeSearchResult(data)) expectValid(search->games);
  if (auto image = decodeImageReply(data)) expectValid(image->path);
  if (auto detail = decodeDetail(data); detail && detail->detail) expectValid(detail->detail->appDescription);
  if (auto guess = decodeGuess(data)) expectValid(guess->games);
  (void)decodeDeviceStatus(data);
  (void)decodeStorages(data);
  (void)decodeLoading(data);
  (void)decodeGamepadKey(data);
  if (auto status = decodeDownloadStatus(data)) expectValid(status->downloadSpeed);
  expectValid(repairUtf8(data));
  return 0;
}
