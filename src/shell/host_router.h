#pragma once
// The table of host messages by (action, key). A receiver registers for a message type of
// protocol/inbound.h and gets its decoded record: each message is decoded once, however many
// receivers it has, and one that does not decode reaches none of them (it is logged once, at
// debug level). Messages whose data is not decoded are routed as raw text.
//
// Every registration is a Subscription its owner keeps: dropping or cancelling it stops delivery,
// also later in a delivery that is running.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/subscription.h"
#include "protocol/host_message.h"

namespace shell {

class HostRouter {
 public:
  // Handlers of one message run in the order they were registered; `first` puts one in front.
  enum class Order { last, first };
  using RawHandler = std::function<void(const std::string& data)>;
  template <class Message>
  using Handler = std::function<void(const typename Message::Record& record)>;

  // Delivers Message's record to `handler`. An (action, key) is decoded one way only: registering
  // a second message type under the same (action, key) is refused (an inactive subscription).
  template <class Message>
  [[nodiscard]] engine::Subscription onMessage(Handler<Message> handler, Order order = Order::last) {
    Route& route = routeFor(Message::action, Message::key);
    if (!route.typed) route.typed = std::make_unique<TypedRoute<Message>>();
    auto* typed = dynamic_cast<TypedRoute<Message>*>(route.typed.get());
    if (typed == nullptr) {
      refused(Message::action, Message::key);
      return {};
    }
    return typed->handlers.add(std::move(handler), order);
  }

  // Delivers the data text of every message under (action, key) to `handler`, before the typed
  // receivers of the same message.
  [[nodiscard]] engine::Subscription onRaw(std::string_view action, std::string_view key, RawHandler handler,
                                           Order order = Order::last);

  // Hands one host message to its receivers: those of its (action, key), or else those of its
  // action with the empty key.
  void dispatch(const protocol::HostMessage& message);

  // How many times a message's data was decoded (for tests: once per message, whoever receives it).
  std::size_t decodeCount() const { return decodes_; }

 private:
  // One registered handler; its Subscription switches `active` off.
  template <class F>
  struct Entry : engine::Registration {
    explicit Entry(F f) : fn(std::move(f)) {}
    F fn;
  };

  template <class F>
  class HandlerList {
   public:
    engine::Subscription add(F fn, Order order) {
      // Ended registrations are dropped here rather than during a delivery.
      std::erase_if(entries_, [](const auto& e) { return !e->active; });
      auto entry = std::make_shared<Entry<F>>(std::move(fn));
      if (order == Order::first) {
        entries_.insert(entries_.begin(), entry);
      } else {
        entries_.push_back(entry);
      }
      return engine::Subscription::of(entry);
    }
    bool anyActive() const {
      for (const auto& e : entries_) {
        if (e->active) return true;
      }
      return false;
    }
    // Calls every handler registered when the delivery starts and still subscribed when its turn
    // comes; a handler may register or cancel others meanwhile.
    template <class... Args>
    void deliver(const Args&... args) const {
      const std::vector<std::shared_ptr<Entry<F>>> snapshot = entries_;
      for (const auto& e : snapshot) {
        if (e->active) e->fn(args...);
      }
    }

   private:
    std::vector<std::shared_ptr<Entry<F>>> entries_;
  };

  struct TypedRouteBase {
    virtual ~TypedRouteBase() = default;
    // Decodes the data once and hands the record to every handler; false when it did not decode.
    virtual bool deliver(const std::string& data, std::size_t& decodes) const = 0;
  };

  template <class Message>
  struct TypedRoute : TypedRouteBase {
    HandlerList<Handler<Message>> handlers;
    bool deliver(const std::string& data, std::size_t& decodes) const override {
      if (!handlers.anyActive()) return true;
      ++decodes;
      const auto record = Message::decode(data);
      if (!record) return false;
      handlers.deliver(*record);
      return true;
    }
  };

  struct Route {
    HandlerList<RawHandler> raw;
    std::unique_ptr<TypedRouteBase> typed;
  };

  Route& routeFor(std::string_view action, std::string_view key);
  static void refused(std::string_view action, std::string_view key);

  std::map<std::pair<std::string, std::string>, Route> routes_;  // (action, key); key "" for any key
  std::size_t decodes_ = 0;
};

}  // namespace shell
