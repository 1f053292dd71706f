#pragma once

#include <memory>
#include <vector>

#include "server/net/fwd.h"

namespace server::net {

// Gathers what code on this thread sends to sessions while the batch is open, and writes each session's
// frames in one gather write when it closes: a table that tells five players four things makes five
// writes instead of twenty. A session's gathered frames reach its wire in the order they were sent and
// before any frame another thread sends it meanwhile (those queue behind them until the batch closes).
// Batches nest; the outermost one writes. Open one only around code that does not wait for what it
// sends to arrive, on the stack, like a lock.
class SendBatch {
 public:
  SendBatch();
  ~SendBatch();
  SendBatch(const SendBatch&) = delete;
  SendBatch& operator=(const SendBatch&) = delete;

  // The batch that gathers this thread's sends now, or null.
  static SendBatch* Current();
  // The session now holds frames for this batch to write at its close (called by the session).
  void Hold(std::shared_ptr<Session> session);

 private:
  std::vector<std::shared_ptr<Session>> held_;
};

}  // namespace server::net
