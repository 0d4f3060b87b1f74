#pragma once
// Registrations of listeners and touch handlers as owning handles. A handler that captures its
// owner is registered through a Subscription that the owner keeps: the registration ends when the
// handle is dropped or cancelled, or when the object it was made on goes, whichever comes first.
#include <memory>
#include <utility>

namespace engine {

// What an object keeps of one registration; the handle only switches it off.
struct Registration {
  bool active = true;
};

class Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& other) noexcept : registration_(std::move(other.registration_)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      registration_ = std::move(other.registration_);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { cancel(); }

  // Ends the registration: the handler is not called again, also not later in a running delivery.
  void cancel() {
    if (const auto registration = registration_.lock()) registration->active = false;
    registration_.reset();
  }
  // True while the handler is registered on a living object.
  bool isActive() const {
    const auto registration = registration_.lock();
    return registration && registration->active;
  }

  // The handle of a registration kept by a table of handlers outside the display tree.
  static Subscription of(std::weak_ptr<Registration> registration) { return Subscription(std::move(registration)); }

 private:
  friend class DisplayObject;
  explicit Subscription(std::weak_ptr<Registration> registration) : registration_(std::move(registration)) {}
  std::weak_ptr<Registration> registration_;
};

}  // namespace engine
