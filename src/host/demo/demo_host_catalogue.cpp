// The demo host's handlers for the catalogue screens; the answers are worked out in
// catalogue_answers.cpp.
#include <nlohmann/json.hpp>

#include "host/demo/catalogue_answers.h"
#include "host/demo/demo_host.h"
#include "protocol/jl_communication.h"

namespace host::demo {

using C = protocol::JLCommunication;

void DemoHost::onPlatformList(const nlohmann::json&) { reply(layoutMessage(C::J_DATA_TYPE_GAMEPAD_MORE, Layout::platforms)); }

void DemoHost::onPlatformGames(const nlohmann::json& data) {
  if (auto answer = platformGamesAnswer(catalogue_, data)) reply(std::move(*answer));
}

void DemoHost::onRemoteGames(const nlohmann::json& data) {
  if (auto answer = remoteGamesAnswer(catalogue_, data)) reply(std::move(*answer));
}

void DemoHost::onTopic(const nlohmann::json& data) {
  if (auto answer = topicAnswer(catalogue_, data, C::J_ACTION_PAGE_DATA_TOPIC)) reply(std::move(*answer));
}

}  // namespace host::demo
