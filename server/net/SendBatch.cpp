#include "server/net/SendBatch.h"

#include "server/net/Session.h"

namespace server::net {
namespace {

// The thread's outermost open batch, which gathers for the ones inside it.
thread_local SendBatch* outermost = nullptr;

}  // namespace

SendBatch::SendBatch() {
  if (!outermost) outermost = this;
}

SendBatch::~SendBatch() {
  if (outermost != this) return;
  outermost = nullptr;
  // Cleared first: whatever the writes send themselves goes out the ordinary way.
  for (const auto& session : held_)
    session->WriteGathered();
}

SendBatch* SendBatch::Current() {
  return outermost;
}

void SendBatch::Hold(std::shared_ptr<Session> session) {
  held_.push_back(std::move(session));
}

}  // namespace server::net
