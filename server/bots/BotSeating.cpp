#include "server/bots/BotSeating.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace server {
namespace {

constexpr std::array<std::string_view, 24> kNames = {"Aarav",  "Diya",  "Kabir", "Meera", "Rohan", "Isha",
                                                     "Vikram", "Anaya", "Arjun", "Kavya", "Dev",   "Riya",
                                                     "Nikhil", "Tara",  "Yash",  "Pooja", "Sahil", "Nisha",
                                                     "Kunal",  "Asha",  "Manav", "Leela", "Omkar", "Zoya"};

}  // namespace

int BotSeating::Change(const Seats& seats) {
  const int seated = seats.people + seats.bots;
  const int free = std::max(0, seats.capacity - seated);
  if (!seats.botsWelcome) return -seats.bots;
  if (seats.personWaiting && free == 0 && seats.bots > 0) return -1;
  if (seats.people == 0) return -seats.bots;  // nobody to play with: bots do not play each other
  if (seated < seats.minimumPlayers) return std::min(free, seats.minimumPlayers - seated);
  if (seats.bots > 0 && seated > seats.minimumPlayers)
    return -std::min(seats.bots, seated - seats.minimumPlayers);
  return 0;
}

std::string BotSeating::Name(std::uint32_t bot) {
  std::string name(kNames[bot % kNames.size()]);
  const std::uint32_t round = bot / static_cast<std::uint32_t>(kNames.size());
  if (round > 0) name += " " + std::to_string(round + 1);
  return name;
}

std::string BotSeating::AvatarKey(std::uint32_t bot) {
  return "bot-" + std::to_string(bot);
}

}  // namespace server
