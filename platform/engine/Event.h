#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A control's event with run-time listeners. Listeners added or removed while the event is being
// raised take effect from the next raise; removed ones are not called again in the current raise.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener listener) {
    int id = ++lastId_;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }
  void RemoveListener(int id) {
    for (auto& entry : listeners_) {
      if (entry.id == id) entry.id = 0;
    }
    Compact();
  }
  void RemoveAllListeners() {
    for (auto& entry : listeners_)
      entry.id = 0;
    Compact();
  }
  std::size_t ListenerCount() const {
    std::size_t n = 0;
    for (const auto& entry : listeners_)
      n += entry.id != 0 ? 1 : 0;
    return n;
  }
  void Invoke(Args... args) {
    ++raising_;
    std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
      if (listeners_[i].id == 0) continue;
      Listener copy = listeners_[i].fn;  // the listener may remove itself while it runs
      copy(args...);
    }
    --raising_;
    Compact();
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  void Compact() {
    if (raising_ > 0) return;
    std::erase_if(listeners_, [](const Entry& e) { return e.id == 0; });
  }
  std::vector<Entry> listeners_;
  int lastId_ = 0;
  int raising_ = 0;
};

}  // namespace engine
