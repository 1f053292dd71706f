/*
 * Lets a header name these types through pointers or references without pulling in their
 * definitions; code that creates one or touches its members still has to include the full
 * definition.
 */
#pragma once

// Forward declarations of the table library's public types.
namespace server {

struct Card;
class CardText;
class Deck;
struct HandValue;
class RandomSource;
class SeededRandom;
class Settlement;
class SodiumRandom;
struct SeatView;
class Table;
class TablePublisher;
class TableSchema;
struct TableSeat;
struct TableSettings;
struct TableVariable;
struct PlayerInfo;
struct BetRequest;
struct CommandResult;
struct Audience;
struct RoomVariablesChange;
struct UserVariablesChange;
struct TableResponse;
struct HandSettlement;
struct SeatReleased;

}  // namespace server
