#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "protocol/MessageType.h"

namespace protocol {

// The game's extension commands: every request the client sends and every response the server sends,
// by wire name. One list: the client's CommandType, the server's handler registration, the client's
// readers (checked by their tests) and docs/protocol.md follow it.
//
// For a request the place is the room it is sent to (kZone: no room, the zone's handlers); for a response
// it is the scene of the client that reads it. kLobbyAndTable: both.
enum class Place { kZone, kLobby, kTable, kLobbyAndTable };

// Requests to a room, in the order of the client's CommandType values.
#define TP_PROTOCOL_ROOM_REQUESTS(X)                                  \
  X(PlaceBet, "control.place_bet", kTable)                            \
  X(Pack, "control.pack", kTable)                                     \
  X(SeeCards, "control.see_cards", kTable)                            \
  X(SideShow, "control.side_show", kTable)                            \
  X(SideShowResponse, "control.side_show_response", kTable)           \
  X(SitOut, "control.sit_out", kTable)                                \
  X(Chips, "control.chips", kLobby)                                   \
  X(ChipsDiff, "control.chips_diff", kLobby)                          \
  X(FetchBootAmounts, "control.fetch_boot_amounts", kLobby)           \
  X(CoinTransferReq, "control.coin_transfer_req", kLobby)             \
  X(Contests, "control.contests", kLobby)                             \
  X(LinkAccount, "control.link_account", kLobby)                      \
  X(ContestsInfo, "control.contests_info", kLobby)                    \
  X(CoinTransferResponse, "control.coin_transfer_response", kLobby)   \
  X(PointsTransferRequest, "control.points_transfer_request", kLobby) \
  X(SendTips, "control.send_tips", kLobbyAndTable)                    \
  X(UserPause, "control.user_pause", kLobbyAndTable)                  \
  X(FetchDailyBonus, "control.fetch_daily_bonus", kLobby)             \
  X(VideoSeen, "control.video_seen", kLobby)                          \
  X(VideoFetch, "control.video_fetch", kLobby)                        \
  X(FetchProfile, "control.fetch_profile", kLobby)                    \
  X(VideoRequest, "control.video_request", kLobby)                    \
  X(CheckMyContest, "control.check_my_contest", kLobby)               \
  X(ChangeName, "control.change_name", kLobby)                        \
  X(DeleteUser, "control.delete_user", kLobby)                        \
  X(FetchPreference, "control.fetch_preference", kLobby)              \
  X(ShuffleSeed, "control.shuffle_seed", kTable)                      \
  X(HandHistory, "control.hand_history", kLobbyAndTable)

// Requests to the zone: the two table joins.
#define TP_PROTOCOL_ZONE_REQUESTS(X)              \
  X(JoinTeenPatti, "req::join::teenpatti", kZone) \
  X(JoinTeenPattiByReferral, "req::join::teenpatti::referral", kZone)

// Responses. "error" carries a "message" the table shows as a toast (from the table, and from the zone
// when a join is refused while the table scene waits for it); "too_many_requests" refuses a lobby command
// beyond the rate limit, wherever it was sent.
#define TP_PROTOCOL_RESPONSES(X)                                \
  X(Chips, "chips", kLobbyAndTable)                             \
  X(ChipsDiff, "chips_diff", kLobby)                            \
  X(Contests, "contests", kLobby)                               \
  X(ContestsInfo, "contests_info", kLobby)                      \
  X(CheckMyContest, "check_my_contest", kLobby)                 \
  X(FetchDailyBonus, "fetch_daily_bonus", kLobby)               \
  X(FetchProfile, "fetch_profile", kLobby)                      \
  X(FetchPreference, "fetch_preference", kLobby)                \
  X(VideoRequest, "video_request", kLobby)                      \
  X(VideoFetch, "video_fetch", kLobby)                          \
  X(PointsTransferResponse, "points_transfer_response", kLobby) \
  X(CoinTransferReq, "coin_transfer_req", kLobby)               \
  X(CoinTransferResponse, "coin_transfer_response", kLobby)     \
  X(DeleteUser, "delete_user", kLobby)                          \
  X(FetchBootAmounts, "fetch_boot_amounts", kLobbyAndTable)     \
  X(SendTipsResponse, "send_tips_response", kTable)             \
  X(Notification, "notification", kTable)                       \
  X(Error, "error", kTable)                                     \
  X(TooManyRequests, "too_many_requests", kLobbyAndTable)       \
  X(HandHistory, "hand_history", kLobbyAndTable)

// A request goes kToServer, a response kToClient.
struct Command {
  std::string_view wire;
  Direction direction;
  Place place;
};

// The wire names by member: protocol::request::kPlaceBet, protocol::response::kChips.
namespace request {
#define TP_X(member, wire, place) inline constexpr std::string_view k##member = wire;
TP_PROTOCOL_ROOM_REQUESTS(TP_X)
TP_PROTOCOL_ZONE_REQUESTS(TP_X)
#undef TP_X
}  // namespace request

namespace response {
#define TP_X(member, wire, place) inline constexpr std::string_view k##member = wire;
TP_PROTOCOL_RESPONSES(TP_X)
#undef TP_X
}  // namespace response

// Every command, requests first.
inline constexpr std::array kCommands = {
#define TP_X(member, wire, place) Command{wire, Direction::kToServer, Place::place},
    TP_PROTOCOL_ROOM_REQUESTS(TP_X) TP_PROTOCOL_ZONE_REQUESTS(TP_X)
#undef TP_X
#define TP_X(member, wire, place) Command{wire, Direction::kToClient, Place::place},
        TP_PROTOCOL_RESPONSES(TP_X)
#undef TP_X
};

constexpr bool InLobby(Place place) {
  return place == Place::kLobby || place == Place::kLobbyAndTable;
}
constexpr bool InTable(Place place) {
  return place == Place::kTable || place == Place::kLobbyAndTable;
}

// The requests of one place: RequestsAt<Place::kTable>() is what a table's own handler takes.
template <Place P>
constexpr auto RequestsAt() {
  constexpr std::size_t n = [] {
    std::size_t count = 0;
    for (const Command& c : kCommands)
      count += c.direction == Direction::kToServer && c.place == P ? 1 : 0;
    return count;
  }();
  std::array<std::string_view, n> out{};
  std::size_t i = 0;
  for (const Command& c : kCommands) {
    if (c.direction == Direction::kToServer && c.place == P) out[i++] = c.wire;
  }
  return out;
}

}  // namespace protocol
