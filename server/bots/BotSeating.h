#pragma once

#include <cstdint>
#include <string>

namespace server {

// When bots sit down and stand up at a table. A table that has people but fewer players than its
// minimum (a setting) is topped up with bots; a person who finds the table full takes a bot's seat;
// bots beyond the minimum stand up again as people arrive. A table that does not welcome bots gets none.
// Pure, so the room code decides when to apply it (a bot that leaves during a hand packs, like anyone else).
class BotSeating {
 public:
  struct Seats {
    int people = 0;
    int bots = 0;
    int capacity = 5;
    int minimumPlayers = 2;
    bool personWaiting = false;  // someone wants to join and no seat is free
    bool botsWelcome = true;     // false at a private table whose creator did not ask for bots
  };

  // Bots to seat (positive) or to stand up (negative).
  static int Change(const Seats& seats);

  // A bot's display name and the key of its generated picture, both stable for a bot number.
  static std::string Name(std::uint32_t bot);
  static std::string AvatarKey(std::uint32_t bot);
};

}  // namespace server
