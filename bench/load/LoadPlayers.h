#pragma once
// Protocol-level players for the load driver: plain sockets speaking the wire protocol, many connections
// to a thread (each thread one event loop owning a slice of them), so that the figures measure the
// server and not the cost of one full client library and its thread per player.
#include <cstdint>
#include <functional>
#include <vector>

namespace loadbench {

// Where the players' run is, for a caller that measures the server beside it.
enum class Phase { kSeated, kMeasuring, kMeasured };

struct PlayerOptions {
  std::uint16_t port = 0;
  int players = 200;
  int seconds = 10;  // of measured play, after everyone is seated (or a minute has gone)
  int threads = 2;   // event loops the players are shared among
  std::int64_t bootAmount = 10;
  std::function<void(Phase)> onPhase;  // called from the driver's main thread
};

struct PlayerFigures {
  int seated = 0;
  int failed = 0;                 // connections refused, dropped or turned away
  std::vector<double> latencyMs;  // each pack's round trip: request sent to its "isPacked" broadcast
  std::vector<double> sentAtMs;   // when each of them was sent, from the start of the window
  double measuredSeconds = 0;
  double seatingSeconds = 0;           // from the first connection until everyone is seated
  double driverCpuSeconds = 0;         // the players' whole process, over the measured window
  std::vector<double> loopCpuSeconds;  // each event loop's thread, over the measured window
};

// Connects the players, logs each in ("dev:<name>" tokens), joins the lobby, asks for a seat at a table
// of the boot amount and plays: a player packs whenever its "turn" comes, so hands keep cycling.
PlayerFigures RunPlayers(const PlayerOptions& options);

}  // namespace loadbench
