#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace server {

// A finished hand as the history keeps it: who sat where, every boot and bet in order, the cards shown
// at the result (a packed player's cards never are), the pot and who won it, and the shuffle's proof.
struct HandRecord {
  struct SeatLine {
    int slot = 0;
    std::int64_t user = 0;
    std::string name;
    std::int64_t paid = 0;
    std::int64_t won = 0;
    bool packed = false;
    std::string shown;  // card text of the cards shown at the result; empty when they were not
  };
  struct Action {
    int slot = 0;
    std::string action;  // "Boot", "Blind", "Chaal", "Packed", ...
    std::int64_t amount = 0;
  };

  std::int64_t boot = 0;
  std::int64_t pot = 0;
  int dealer = -1;
  std::vector<SeatLine> seats;
  std::vector<Action> actions;
  std::vector<int> winners;  // slots
  std::string proof;         // the whole proof as JSON, the hand's secret and deck included
};

}  // namespace server
