#include "shell/host_router.h"

#include "engine/log.h"

namespace shell {

engine::Subscription HostRouter::onRaw(std::string_view action, std::string_view key, RawHandler handler, Order order) {
  return routeFor(action, key).raw.add(std::move(handler), order);
}

void HostRouter::dispatch(const protocol::HostMessage& message) {
  auto it = routes_.find({message.action, message.key});
  if (it == routes_.end()) it = routes_.find({message.action, std::string()});
  if (it == routes_.end()) {
    engine::log::debug("host message ignored: ", message.action, " / ", message.key);
    return;
  }
  // Routes are never removed, so the reference holds while the handlers run and register others.
  const Route& route = it->second;
  route.raw.deliver(message.data);
  if (route.typed && !route.typed->deliver(message.data, decodes_)) {
    engine::log::debug("host message that does not decode ignored: ", message.action, " / ", message.key);
  }
}

HostRouter::Route& HostRouter::routeFor(std::string_view action, std::string_view key) {
  return routes_[{std::string(action), std::string(key)}];
}

void HostRouter::refused(std::string_view action, std::string_view key) {
  engine::log::error("a second message type registered under ", action, " / ", key, " refused");
}

}  // namespace shell
