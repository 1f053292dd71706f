/*
 * Pins the numbering of the ECS components in the four contexts against name lists written out by
 * hand. A name's position in its list is the index expected of it, so inserting, removing or
 * moving a component shifts the entries after it and fails the comparison. The lists are compared
 * whole with the lookup classes' componentNames, then a few constants are checked as literal
 * numbers. For the TeenPatti context alone, the tests also check the sort order and that the type
 * and flag tables follow the same indices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "client/ecs/AdsContext.h"
#include "client/ecs/LoginContext.h"
#include "client/ecs/NetworkContext.h"
#include "client/ecs/TeenPattiContext.h"

namespace {

// Every component's index and name, as the program's other layers rely on them.
const std::vector<std::string> kTable = {"AnyBetMinusListener",
                                         "AnyBetOkCommandListener",
                                         "AnyBetPlusListener",
                                         "AnyCancelBetCommandListener",
                                         "AnyCardSeenListener",
                                         "AnyDealerImageListener",
                                         "AnyDistributeCardListener",
                                         "AnyGameOverListener",
                                         "AnyGameStateListener",
                                         "AnyHandIdListener",
                                         "AnyPlayerSitOutListener",
                                         "AnyResetGameListener",
                                         "AnyResultsHistoryListener",
                                         "AnyRoomBootListener",
                                         "AnyRoomLastBetListener",
                                         "AnyRoomLastBlindListener",
                                         "AnyRoomMaxBetListener",
                                         "AnyRoomPotAmountListener",
                                         "AnyRoomPotLimitListener",
                                         "AnyShowAvailableListener",
                                         "AnySlotListener",
                                         "AnyStartCountDownListener",
                                         "BetButtonsPanel",
                                         "BetMinus",
                                         "BetOkCommand",
                                         "BetPlus",
                                         "BootAmountSelected",
                                         "ButtonClick",
                                         "CancelBetCommand",
                                         "Cards",
                                         "CardSeen",
                                         "CardShowCommand",
                                         "CardSpawnPosition",
                                         "CollectBootCommand",
                                         "DealerImage",
                                         "Destroy",
                                         "DistributeCard",
                                         "GameOver",
                                         "GameRunning",
                                         "GameState",
                                         "HandId",
                                         "HideBetPanel",
                                         "HideSideShowPanel",
                                         "JoinedByCode",
                                         "LastWinningAmount",
                                         "MySlot",
                                         "Notification",
                                         "PlayerActive",
                                         "PlayerBetCommand",
                                         "PlayerCards",
                                         "PlayerChips",
                                         "Player",
                                         "PlayerDealer",
                                         "PlayerHold",
                                         "PlayerHoldListener",
                                         "PlayerId",
                                         "PlayerLastAction",
                                         "PlayerLastActionListener",
                                         "PlayerName",
                                         "PlayerNameListener",
                                         "PlayerPack",
                                         "PlayerPackListener",
                                         "PlayerProfilePic",
                                         "PlayerProfilePicListener",
                                         "PlayerSeen",
                                         "PlayerSeenListener",
                                         "PlayerSelf",
                                         "PlayerSideShowTurn",
                                         "PlayerSitOut",
                                         "PlayerTurn",
                                         "PlayerTurnCount",
                                         "PlayerVariable",
                                         "PlayerView",
                                         "PotAmount",
                                         "PrivateTableCommand",
                                         "ReferralCodeCommand",
                                         "ResetGame",
                                         "ResultDeclareCommand",
                                         "ResultsHistory",
                                         "RoomBoot",
                                         "Room",
                                         "RoomLastBet",
                                         "RoomLastBlind",
                                         "RoomMaxBet",
                                         "RoomPotAmount",
                                         "RoomPotLimit",
                                         "RoomVariable",
                                         "SceneToLoad",
                                         "SelectedBet",
                                         "ShowAvailable",
                                         "SideShowAccept",
                                         "SideShowAvailable",
                                         "SideShowPanel",
                                         "SideShowPlayer",
                                         "Slot",
                                         "Slots",
                                         "Sounds",
                                         "StartCountDown",
                                         "TeenPattiConfigs",
                                         "TeenPattiRefs",
                                         "Time",
                                         "ViewIndex",
                                         "Winner",
                                         "WinParticlesPanel"};
// Position is the index here too: Destroy is 9 and ObjectVar is 18, the last of 19. This list is
// not alphabetical, since AnyArrayVarListener comes after AnyPingPongCommandListener and ArrayVar
// after RoomName, so don't sort it when adding a name; the sort-order test below reads kTable and
// leaves this list alone.
const std::vector<std::string> kNetwork = {"AnyDoubleVarListener",
                                           "AnyIntVarListener",
                                           "AnyLongVarListener",
                                           "AnyPingPongCommandListener",
                                           "AnyArrayVarListener",
                                           "AnyObjectVarListener",
                                           "Command",
                                           "Connection",
                                           "ConnectionConfigs",
                                           "Destroy",
                                           "DoubleVar",
                                           "IntVar",
                                           "LeaveRoomCommand",
                                           "LongVar",
                                           "ObjectMessage",
                                           "PingPongCommand",
                                           "RoomName",
                                           "ArrayVar",
                                           "ObjectVar"};
// Read it row by row: AdsRewarded is 0, Destroy opens the second row at 4 and VideoReady is 8.
// Destroy has a different index in each context, so an index is meaningful only together with its
// own lookup class.
const std::vector<std::string> kAds = {
    "AdsRewarded", "AnyAdsRewardedListener", "AnyVideoReadyListener", "Config",
    "Destroy",     "RewardedReady",          "ShowRewardedVideo",     "ShowVideo",
    "VideoReady"};

// Copies the lookup's static name table into a vector of std::string, so that == compares length,
// order and text in one step. std::begin and std::end accept a built-in array as well as a
// container, which leaves the lookup classes free to use either. A failed comparison can then
// print both lists.
template <class Lookup>
std::vector<std::string> NamesOf() {
  return std::vector<std::string>(std::begin(Lookup::componentNames), std::end(Lookup::componentNames));
}

// Takes its argument by value and changes that copy, so the caller's string stays as it was. The
// cast to unsigned char matters because std::tolower is undefined for negative values other than
// EOF, which a plain char may hold.
std::string Lower(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Whole lists are compared first, so a wrong index shows up even when no literal check below names
// that component. EXPECT rather than ASSERT lets the remaining contexts be checked after one of
// them fails, and the streamed context name tells which one it was.
TEST(ComponentsLookupTest, EveryIndexAndNameOfTheFourContexts) {
  struct Case {
    const char* context;
    std::vector<std::string> actual;
    // A reference avoids copying the long lists. In the Login row it binds to a temporary made
    // from {"Destroy"}, which lives as long as the row because Case is an aggregate initialized
    // with braces. Giving Case a constructor would end that extension and leave the reference
    // dangling inside the loop.
    const std::vector<std::string>& expected;
    int total;
  };
  for (const Case& c :
       {Case{"TeenPatti", NamesOf<TeenPattiComponentsLookup>(), kTable,
             TeenPattiComponentsLookup::TotalComponents},
        Case{"Network", NamesOf<NetworkComponentsLookup>(), kNetwork,
             NetworkComponentsLookup::TotalComponents},
        Case{"Ads", NamesOf<AdsComponentsLookup>(), kAds, AdsComponentsLookup::TotalComponents},
        Case{"Login",
             NamesOf<LoginComponentsLookup>(),
             {"Destroy"},
             LoginComponentsLookup::TotalComponents}}) {
    EXPECT_EQ(c.actual, c.expected) << c.context;
    // TotalComponents is a constant separate from the name table, so it is compared with the
    // expected size on its own: 104, 19, 9 and 1 for the four rows.
    EXPECT_EQ(c.total, static_cast<int>(c.expected.size())) << c.context;
  }
  // These literals tie the named constants to the positions, which the list comparison alone does
  // not do. Counting from 0 in kTable, Destroy is entry 35 and PlayerChips entry 50. If a
  // component is added before them, both the list and these numbers have to change.
  EXPECT_EQ(TeenPattiComponentsLookup::TotalComponents, 104);
  EXPECT_EQ(TeenPattiComponentsLookup::PlayerChips, 50);
  EXPECT_EQ(TeenPattiComponentsLookup::Destroy, 35);
  EXPECT_EQ(NetworkComponentsLookup::ObjectVar, 18);
  EXPECT_EQ(AdsComponentsLookup::VideoReady, 8);
  EXPECT_EQ(LoginComponentsLookup::Destroy, 0);
}

// The sort key is the lower-cased name with "Component" appended, and both parts affect the
// result. Without the suffix Player would come before PlayerActive, but "playerchipscomponent"
// sorts before "playercomponent", which puts Player at 51, right after PlayerChips. Without
// lower-casing, the capital S would move CardSeen ahead of Cards, while "cardscomponent" sorts
// before "cardseencomponent". A new table component has to be inserted by this key, not by its
// bare name.
TEST(ComponentsLookupTest, TableIndicesFollowTypeNamesIgnoringCase) {
  std::vector<std::string> types;
  for (const std::string& n : kTable)
    types.push_back(Lower(n + "Component"));
  EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
}

TEST(ComponentsLookupTest, TypesAndFlagsLineUpWithNames) {
  const auto& types = TeenPattiComponentsLookup::componentTypes();
  // An ASSERT, because the lines below index into the table and a shorter one would be read past
  // its end.
  ASSERT_EQ(types.size(), 104u);
  // The type table is looked up with the constants from the name table, so a type registered in
  // another slot fails here even though the size is right.
  EXPECT_EQ(types[TeenPattiComponentsLookup::PlayerChips], std::type_index(typeid(PlayerChipsComponent)));
  EXPECT_EQ(types[TeenPattiComponentsLookup::Destroy], std::type_index(typeid(DestroyComponent)));
  // A flag component is marked true by index. Room is one and is set elsewhere with isRoom(true),
  // without a value, while SelectedBet must be marked false.
  const auto& flags = TeenPattiComponentsLookup::flagComponents();
  EXPECT_TRUE(flags[TeenPattiComponentsLookup::Room]);
  EXPECT_TRUE(flags[TeenPattiComponentsLookup::BetMinus]);
  EXPECT_FALSE(flags[TeenPattiComponentsLookup::SelectedBet]);
}

}  // namespace
