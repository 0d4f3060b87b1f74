#pragma once
// One message from the host: three texts, as the host dispatched them.
#include <string>

namespace protocol {

struct HostMessage {
  std::string action;
  std::string key;
  std::string data;
};

}  // namespace protocol
