#include "protocol/jl_communication.h"

#include <nlohmann/json.hpp>

namespace protocol {

const std::vector<JLCommunication::Constant>& JLCommunication::constants() {
#define GC_LIST_CONSTANT(name, value) Constant{#name, JLCommunication::name},
  static const std::vector<Constant> list = {GC_PROTOCOL_CONSTANTS(GC_LIST_CONSTANT)};
#undef GC_LIST_CONSTANT
  return list;
}

std::string JLCommunication::constantsJson() {
  // ordered_json keeps the declaration order instead of sorting the names.
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [name, value] : constants()) object[std::string(name)] = value;
  return object.dump();
}

std::string JLCommunication::textForm(std::string_view action, std::string_view key, std::string_view data) {
  std::string text;
  text.reserve(action.size() + key.size() + data.size() + 32);
  text.append("{'action':'").append(action).append("','key':").append(key).append(",'data':").append(data).append("}");
  return text;
}

void JLCommunication::sendEvent2Java(std::string_view action, std::string_view key, std::string_view data) {
  link_.send(textForm(action, key, data));
}

bool JLCommunication::send(const std::optional<OutboundMessage>& message) {
  if (!message) return false;
  sendEvent2Java(message->action, message->key, message->data);
  return true;
}

}  // namespace protocol
