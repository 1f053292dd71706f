#pragma once
// The extension commands, each with its wire name: one row per member, in value order.

#define TP_COMMAND_TYPES(X)                                       \
  X(PlaceBet, 0, "control.place_bet")                             \
  X(Pack, 1, "control.pack")                                      \
  X(SeeCards, 2, "control.see_cards")                             \
  X(SideShow, 3, "control.side_show")                             \
  X(SideShowResponse, 4, "control.side_show_response")            \
  X(SitOut, 5, "control.sit_out")                                 \
  X(Chips, 6, "control.chips")                                    \
  X(ChipsDiff, 7, "control.chips_diff")                           \
  X(FetchBootAmounts, 8, "control.fetch_boot_amounts")            \
  X(CoinTransferReq, 9, "control.coin_transfer_req")              \
  X(Contests, 10, "control.contests")                             \
  X(LinkAccount, 11, "control.link_account")                      \
  X(ContestsInfo, 12, "control.contests_info")                    \
  X(CoinTransferResponse, 13, "control.coin_transfer_response")   \
  X(PointsTransferRequest, 14, "control.points_transfer_request") \
  X(SendTips, 15, "control.send_tips")                            \
  X(UserPause, 16, "control.user_pause")                          \
  X(FetchDailyBonus, 17, "control.fetch_daily_bonus")             \
  X(VideoSeen, 18, "control.video_seen")                          \
  X(VideoFetch, 19, "control.video_fetch")                        \
  X(FetchProfile, 20, "control.fetch_profile")                    \
  X(VideoRequest, 21, "control.video_request")                    \
  X(CheckMyContest, 22, "control.check_my_contest")               \
  X(ChangeName, 23, "control.change_name")                        \
  X(DeleteUser, 24, "control.delete_user")                        \
  X(FetchPreference, 25, "control.fetch_preference")

// Stored in the Command component; only the wire name travels.
enum class CommandType : int {
#define X(Member, Value, Wire) Member = Value,
  TP_COMMAND_TYPES(X)
#undef X
};
