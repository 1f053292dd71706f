#pragma once
// One hand as a scripted player saw it at the table, from its boot to its settled result.
#include <cstdint>
#include <string>
#include <vector>

struct HandRecord {
  struct Action {
    std::string who;
    std::string what;         // the seat's last action as shown ("Chaal", "Packed"), or "sees the cards"
    std::int64_t amount = 0;  // what it paid; 0 for none
  };
  struct Winner {
    std::string who;
    std::int64_t amount = 0;
  };
  struct Shown {
    std::string who;
    std::string cards;  // the card text
  };

  int number = 0;           // 1 for the first hand played
  std::int64_t handId = 0;  // the table's own number of the hand
  std::string cards;        // the own cards' text, once seen
  std::vector<Action> actions;
  std::int64_t pot = 0;  // the pot at its largest, before the result emptied it
  std::vector<Winner> winners;
  std::vector<Shown> shown;  // other players' cards shown at the result (none when the rest packed)
  std::int64_t chipsBefore = 0;
  std::int64_t chipsAfter = 0;  // what the seat shows once the result has come

  // A few lines for a person to read; the last one is "  chips B -> A after table hand H".
  std::string Print() const;
};
