/*
 * Holds the table's whole data model as one macro, so that a component's index, record, accessors
 * and listener system cannot drift apart. Code that needs something per component defines a row
 * macro, passes it as X and takes from each row the parts it uses. A changed value travels from
 * its own row to its listener system, which finds the receivers through the matching LISTENER row.
 * Row order therefore decides both the component's index and the turn of its listener system.
 * Inserting or moving a row shifts the indices after it, so everything that expands the list must
 * be rebuilt together.
 */
#pragma once
// The table context's components, one row each, in index order: the index table, the records, the
// entity and context API, the matchers and the listener systems all expand this list.
// Row: X(Name, name, KIND, EVENT, (Type, field)...); see platform/ecs/ComponentApi.h.
// Indices follow the type names (with the Component suffix) in case-insensitive alphabetical order.
#include "client/ecs/ComponentTypes.h"
#include "client/ecs/DestroyComponent.h"
#include "client/ecs/Refs.h"

// An ANY row X needs a row AnyXListener and a SELF row X needs XListener, or the generated system
// names a missing type. GameState calls OnAnyGameState(entity, value) on listeners across the
// context; PlayerHold calls OnPlayerHold(entity, value) only on its own entity's listeners; a flag
// such as BetMinus passes just the entity. The suffix decides sorting: PlayerComponent follows
// PlayerChipsComponent because "ch" precedes "co". A field type containing a bare comma, such as
// std::pair<int, int>, would split into two macro arguments and needs an alias. A // comment
// inside the list would swallow the rows continued after it.
#define TEENPATTI_COMPONENTS(X)                                                                   \
  X(AnyBetMinusListener, anyBetMinusListener, LISTENER, NONE)                                     \
  X(AnyBetOkCommandListener, anyBetOkCommandListener, LISTENER, NONE)                             \
  X(AnyBetPlusListener, anyBetPlusListener, LISTENER, NONE)                                       \
  X(AnyCancelBetCommandListener, anyCancelBetCommandListener, LISTENER, NONE)                     \
  X(AnyCardSeenListener, anyCardSeenListener, LISTENER, NONE)                                     \
  X(AnyDealerImageListener, anyDealerImageListener, LISTENER, NONE)                               \
  X(AnyDistributeCardListener, anyDistributeCardListener, LISTENER, NONE)                         \
  X(AnyGameOverListener, anyGameOverListener, LISTENER, NONE)                                     \
  X(AnyGameStateListener, anyGameStateListener, LISTENER, NONE)                                   \
  X(AnyHandIdListener, anyHandIdListener, LISTENER, NONE)                                         \
  X(AnyPlayerSitOutListener, anyPlayerSitOutListener, LISTENER, NONE)                             \
  X(AnyResetGameListener, anyResetGameListener, LISTENER, NONE)                                   \
  X(AnyResultsHistoryListener, anyResultsHistoryListener, LISTENER, NONE)                         \
  X(AnyRoomBootListener, anyRoomBootListener, LISTENER, NONE)                                     \
  X(AnyRoomLastBetListener, anyRoomLastBetListener, LISTENER, NONE)                               \
  X(AnyRoomLastBlindListener, anyRoomLastBlindListener, LISTENER, NONE)                           \
  X(AnyRoomMaxBetListener, anyRoomMaxBetListener, LISTENER, NONE)                                 \
  X(AnyRoomPotAmountListener, anyRoomPotAmountListener, LISTENER, NONE)                           \
  X(AnyRoomPotLimitListener, anyRoomPotLimitListener, LISTENER, NONE)                             \
  X(AnyShowAvailableListener, anyShowAvailableListener, LISTENER, NONE)                           \
  X(AnySlotListener, anySlotListener, LISTENER, NONE)                                             \
  X(AnyStartCountDownListener, anyStartCountDownListener, LISTENER, NONE)                         \
  X(BetButtonsPanel, betButtonsPanel, UNIQUE, NONE, (BetPanelHandler*, value))                    \
  X(BetMinus, betMinus, FLAG, ANY)                                                                \
  X(BetOkCommand, betOkCommand, FLAG, ANY)                                                        \
  X(BetPlus, betPlus, FLAG, ANY)                                                                  \
  X(BootAmountSelected, bootAmountSelected, VALUE, NONE, (std::int64_t, value))                   \
  X(ButtonClick, buttonClick, VALUE, NONE, (ButtonType, value))                                   \
  X(CancelBetCommand, cancelBetCommand, FLAG, ANY)                                                \
  X(Cards, cards, UNIQUE, NONE, (Cards*, value))                                                  \
  X(CardSeen, cardSeen, FLAG, ANY)                                                                \
  X(CardShowCommand, cardShowCommand, VALUE, NONE, (std::string, value), (int, hideAfter))        \
  X(CardSpawnPosition, cardSpawnPosition, UNIQUE, NONE, (engine::Object*, value))                 \
  X(CollectBootCommand, collectBootCommand, VALUE, NONE, (std::int64_t, value))                   \
  X(DealerImage, dealerImage, VALUE, ANY, (int, value))                                           \
  X(Destroy, destroy, SHARED_FLAG, NONE)                                                          \
  X(DistributeCard, distributeCard, FLAG, ANY)                                                    \
  X(GameOver, gameOver, FLAG, ANY)                                                                \
  X(GameRunning, gameRunning, FLAG, NONE)                                                         \
  X(GameState, gameState, VALUE, ANY, (std::string, value))                                       \
  X(HandId, handId, VALUE, ANY, (std::int64_t, value))                                            \
  X(HideBetPanel, hideBetPanel, FLAG, NONE)                                                       \
  X(HideSideShowPanel, hideSideShowPanel, FLAG, NONE)                                             \
  X(JoinedByCode, joinedByCode, UNIQUE_FLAG, NONE)                                                \
  X(LastWinningAmount, lastWinningAmount, VALUE, NONE, (std::int64_t, value))                     \
  X(MySlot, mySlot, UNIQUE, NONE, (int, value))                                                   \
  X(Notification, notification, VALUE, NONE, (ParamObjectPtr, value))                             \
  X(PlayerActive, playerActive, FLAG, NONE)                                                       \
  X(PlayerBetCommand, playerBetCommand, VALUE, NONE, (std::string, id), (std::int64_t, bet))      \
  X(PlayerCards, playerCards, VALUE, NONE, (std::string, value))                                  \
  X(PlayerChips, playerChips, VALUE, NONE, (int, value))                                          \
  X(Player, player, FLAG, NONE)                                                                   \
  X(PlayerDealer, playerDealer, FLAG, NONE)                                                       \
  X(PlayerHold, playerHold, VALUE, SELF, (int, value))                                            \
  X(PlayerHoldListener, playerHoldListener, LISTENER, NONE)                                       \
  X(PlayerId, playerId, VALUE, NONE, (std::string, Value))                                        \
  X(PlayerLastAction, playerLastAction, VALUE, SELF, (std::string, value))                        \
  X(PlayerLastActionListener, playerLastActionListener, LISTENER, NONE)                           \
  X(PlayerName, playerName, VALUE, SELF, (std::string, value))                                    \
  X(PlayerNameListener, playerNameListener, LISTENER, NONE)                                       \
  X(PlayerPack, playerPack, FLAG, SELF)                                                           \
  X(PlayerPackListener, playerPackListener, LISTENER, NONE)                                       \
  X(PlayerProfilePic, playerProfilePic, VALUE, SELF, (std::string, value))                        \
  X(PlayerProfilePicListener, playerProfilePicListener, LISTENER, NONE)                           \
  X(PlayerSeen, playerSeen, FLAG, SELF)                                                           \
  X(PlayerSeenListener, playerSeenListener, LISTENER, NONE)                                       \
  X(PlayerSelf, playerSelf, FLAG, NONE)                                                           \
  X(PlayerSideShowTurn, playerSideShowTurn, FLAG, NONE)                                           \
  X(PlayerSitOut, playerSitOut, FLAG, ANY)                                                        \
  X(PlayerTurn, playerTurn, FLAG, NONE)                                                           \
  X(PlayerTurnCount, playerTurnCount, VALUE, NONE, (int, value))                                  \
  X(PlayerVariable, playerVariable, VALUE, NONE, (std::string, userId), (UserVariablePtr, value)) \
  X(PlayerView, playerView, VALUE, NONE, (ISeatView*, value))                                     \
  X(PotAmount, potAmount, UNIQUE, NONE, (engine::Label*, value))                                  \
  X(PrivateTableCommand, privateTableCommand, VALUE, NONE, (std::int64_t, boot), (bool, bots))    \
  X(ReferralCodeCommand, referralCodeCommand, VALUE, NONE, (std::string, value))                  \
  X(ResetGame, resetGame, FLAG, ANY)                                                              \
  X(ResultDeclareCommand, resultDeclareCommand, VALUE, NONE, (bool, isGameOver))                  \
  X(ResultsHistory, resultsHistory, VALUE, ANY, (ParamArrayPtr, value))                           \
  X(RoomBoot, roomBoot, VALUE, ANY, (std::int64_t, value))                                        \
  X(Room, room, UNIQUE_FLAG, NONE)                                                                \
  X(RoomLastBet, roomLastBet, VALUE, ANY, (std::int64_t, value))                                  \
  X(RoomLastBlind, roomLastBlind, VALUE, ANY, (bool, value))                                      \
  X(RoomMaxBet, roomMaxBet, VALUE, ANY, (std::int64_t, value))                                    \
  X(RoomPotAmount, roomPotAmount, VALUE, ANY, (std::int64_t, value))                              \
  X(RoomPotLimit, roomPotLimit, VALUE, ANY, (std::int64_t, value))                                \
  X(RoomVariable, roomVariable, VALUE, NONE, (RoomVariablePtr, value))                            \
  X(SceneToLoad, sceneToLoad, UNIQUE, NONE, (std::string, value))                                 \
  X(SelectedBet, selectedBet, UNIQUE, NONE, (std::int64_t, Value))                                \
  X(ShowAvailable, showAvailable, FLAG, ANY)                                                      \
  X(SideShowAccept, sideShowAccept, VALUE, NONE, (std::string, fromId), (std::string, toId))      \
  X(SideShowAvailable, sideShowAvailable, FLAG, NONE)                                             \
  X(SideShowPanel, sideShowPanel, UNIQUE, NONE, (SideShowPanel*, value))                          \
  X(SideShowPlayer, sideShowPlayer, FLAG, NONE)                                                   \
  X(Slot, slot, VALUE, ANY, (int, value))                                                         \
  X(Slots, slots, UNIQUE, NONE, (SeatViewList, value))                                            \
  X(Sounds, sounds, UNIQUE, NONE, (Sounds*, value))                                               \
  X(StartCountDown, startCountDown, VALUE, ANY, (int, value))                                     \
  X(TeenPattiConfigs, teenPattiConfigs, UNIQUE, NONE, (TeenPattiConfigs*, value))                 \
  X(TeenPattiRefs, teenPattiRefs, UNIQUE, NONE, (Refs, value))                                    \
  X(Time, time, VALUE, NONE, (int, value))                                                        \
  X(ViewIndex, viewIndex, VALUE, NONE, (int, value))                                              \
  X(Winner, winner, FLAG, NONE)                                                                   \
  X(WinParticlesPanel, winParticlesPanel, UNIQUE, NONE, (engine::Object*, value))
