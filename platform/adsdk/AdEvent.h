#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform::ads {

// A list of handlers for one advert event. Handlers run in the order they were added; a handler
// removed while the event is being raised is not called afterwards. Frame thread only.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = int;

  Token Add(Handler handler) {
    auto entry = std::make_shared<Entry>(Entry{++last_, std::move(handler), true});
    entries_.push_back(entry);
    return entry->token;
  }
  void Remove(Token token) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->token == token) {
        (*it)->live = false;
        entries_.erase(it);
        return;
      }
    }
  }
  void Clear() {
    for (auto& e : entries_)
      e->live = false;
    entries_.clear();
  }
  std::size_t Count() const { return entries_.size(); }

  void Raise(Args... args) const {
    const auto snapshot = entries_;
    for (const auto& e : snapshot)
      if (e->live) e->handler(args...);
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
    bool live;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  Token last_ = 0;
};

}  // namespace platform::ads
