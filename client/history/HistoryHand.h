#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One hand of a "hand_history" answer, as the panel shows it.
struct HistoryHand {
  struct Seat {
    int slot = 0;
    std::string name;
    std::int64_t paid = 0;
    std::int64_t won = 0;
    bool packed = false;
    bool you = false;
    std::string cards;  // card text; empty when they were not shown
  };

  std::int64_t id = 0;
  std::string table;
  std::int64_t hand = 0;
  std::int64_t at = 0;  // seconds since the epoch
  std::int64_t boot = 0;
  std::int64_t pot = 0;
  std::vector<Seat> seats;
  std::vector<int> winners;
  std::string proof;  // JSON

  bool Won(int slot) const;
  // The hands of an answer's "value", newest first as sent; a hand that cannot be read is left out.
  static std::vector<HistoryHand> ReadAll(const std::string& value, std::string& error);
};
