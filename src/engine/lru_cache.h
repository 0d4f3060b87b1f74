#pragma once
// A map that keeps its most recently used entries within a budget: every entry has a cost
// (its bytes, say), and storing one drops the least recently used others until the costs fit.
// Lookups may use any key form that the hash and the equality accept (both transparent), so
// looking a text up needs no copy of it.
#include <cstddef>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

namespace engine {

template <class Key, class Value, class Hash, class Equal>
class LruCache {
 public:
  explicit LruCache(size_t budget) : budget_(budget) {}
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The key's value, made the most recently used; null when it is not stored.
  template <class K>
  Value* find(const K& key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second.place);
    return &it->second.value;
  }

  // Stores the value as the most recently used, replacing the key's old one. The new entry
  // stays even when it alone costs more than the budget.
  Value& insert(Key key, Value value, size_t cost) {
    if (const auto old = entries_.find(key); old != entries_.end()) erase(old);
    const auto it = entries_.emplace(std::move(key), Slot{std::move(value), cost, {}}).first;
    order_.push_front(&it->first);
    it->second.place = order_.begin();
    cost_ += cost;
    while (cost_ > budget_ && order_.size() > 1) erase(entries_.find(*order_.back()));
    return it->second.value;
  }

  // Drops every entry for which pred(key, value) holds.
  template <class Pred>
  void eraseIf(Pred pred) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      auto next = std::next(it);
      if (pred(it->first, it->second.value)) erase(it);
      it = next;
    }
  }

  void clear() {
    order_.clear();
    entries_.clear();
    cost_ = 0;
  }
  size_t size() const { return entries_.size(); }
  size_t cost() const { return cost_; }
  size_t budget() const { return budget_; }

 private:
  struct Slot {
    Value value;
    size_t cost = 0;
    typename std::list<const Key*>::iterator place;  // in order_
  };
  using Map = std::unordered_map<Key, Slot, Hash, Equal>;

  void erase(typename Map::iterator it) {
    cost_ -= it->second.cost;
    order_.erase(it->second.place);
    entries_.erase(it);
  }

  size_t budget_;
  size_t cost_ = 0;
  Map entries_;                   // keys stay put in their nodes, so order_ can point at them
  std::list<const Key*> order_;  // most recently used first
};

}  // namespace engine
