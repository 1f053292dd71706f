/*
 * Moves chips from one player to another in two steps: filing a request debits the sender at once,
 * and a later answer either pays the receiver or refunds the sender. A request is filed as
 * pending, and the updates here close it only while it is still pending. The public methods take
 * the shared mutex first; the two that write also use a transaction, so the request row, the
 * ledger line and the balance are committed together. The hold is entered in the ledger as a
 * positive amount under the request's id, and closing the request enters the same amount as a
 * negative.
 */
#include "server/store/TransferStore.h"

#include "server/store/AccountRows.h"
#include "server/store/SqliteStatement.h"
#include "server/store/StoreTransaction.h"

namespace server::store {

TransferStore::TransferStore(StoreContext& context, ChipMovements& movements)
    : context_(context), db_(context.db), mutex_(context.mutex), movements_(movements) {}

// Does not lock, because AnswerTransfer calls it with the mutex already held and a std::mutex
// cannot be locked twice by one thread. A false result can come after the row was already updated,
// so the caller must not commit then.
bool TransferStore::UndoLocked(std::int64_t movement, TransferId transfer, const char* status) {
  SqliteStatement query(db_, "SELECT sender_id, amount FROM transfers WHERE id = ?1 AND status = 'pending'");
  if (!query.Bind(transfer).Step()) return false;
  const AccountId sender = query.Int(0);
  const std::int64_t amount = query.Int(1);
  SqliteStatement update(
      db_, "UPDATE transfers SET status = ?1, resolved_at = ?2 WHERE id = ?3 AND status = 'pending'");
  // The update tests for pending again and must change exactly one row, so a refund is paid only
  // by the call that really closed the request.
  if (!update.Bind(status).Bind(context_.Now()).Bind(transfer).Run() || db_.Changes() != 1) return false;
  // A request for 500 was held as +500, so -500 here brings its ledger lines back to zero before
  // the sender's balance regains 500.
  return movements_.Ledger(movement, sender, "transfer", std::to_string(transfer), -amount) &&
         movements_.ChangeBalance(movement, sender, amount);
}

Outcome TransferStore::RequestTransfer(AccountId sender, AccountId receiver, std::int64_t amount) {
  // A negative amount would pass the balance test below, and its negated debit would then add
  // chips to the sender.
  if (amount <= 0) return Outcome::Refused("The amount must be more than zero.");
  if (amount > kMaxChips) return Outcome::Refused("That amount is too large.");
  if (sender == receiver) return Outcome::Refused("You cannot send chips to yourself.");
  std::lock_guard lock(mutex_);
  if (!AccountRows::LoadById(db_, receiver)) return Outcome::Refused("No such player.");
  const auto from = AccountRows::LoadById(db_, sender);
  if (!from) return Outcome::Refused("Your account was not found.");
  if (from->balance < amount)
    return Outcome::Refused("Not enough chips: you hold " + std::to_string(from->balance) + ".");
  StoreTransaction txn(db_);
  if (!txn.Ok()) return Outcome::Refused("The store is busy; try again.");
  SqliteStatement insert(db_,
                         "INSERT INTO transfers(sender_id, receiver_id, amount, status, created_at) "
                         "VALUES(?1, ?2, ?3, 'pending', ?4)");
  if (!insert.Bind(sender).Bind(receiver).Bind(amount).Bind(context_.Now()).Run())
    return Outcome::Refused("The transfer could not be filed.");
  // Read straight after the insert, because a later insert on the same connection would replace
  // the id.
  const TransferId id = db_.LastInsertId();
  const auto movement = movements_.Begin("transfer hold", std::to_string(id));
  // The debit happens now, not on acceptance, so chips waiting in one request cannot be spent or
  // promised again. Returning here skips the commit.
  if (!movements_.ChangeBalance(movement, sender, -amount))
    return Outcome::Refused("Not enough chips: you hold " + std::to_string(from->balance) + ".");
  if (!movements_.Ledger(movement, sender, "transfer", std::to_string(id), amount) || !txn.Commit())
    return Outcome::Refused("The transfer could not be filed.");
  return Outcome::Ok("Your request to send " + std::to_string(amount) + " chips is waiting for the receiver.",
                     id);
}

Outcome TransferStore::AnswerTransfer(AccountId actor, TransferId transfer, TransferAnswer answer) {
  std::lock_guard lock(mutex_);
  StoreTransaction txn(db_);
  if (!txn.Ok()) return Outcome::Refused("The store is busy; try again.");
  SqliteStatement query(db_, "SELECT sender_id, receiver_id, amount, status FROM transfers WHERE id = ?1");
  if (!query.Bind(transfer).Step()) return Outcome::Refused("No such transfer request.");
  const AccountId sender = query.Int(0);
  const AccountId receiver = query.Int(1);
  const std::int64_t amount = query.Int(2);
  const std::string status = query.Text(3);
  // Accepting and rejecting belong to the receiver, cancelling to the sender.
  const bool byReceiver = answer != TransferAnswer::kCancel;
  // Tested before the status, so a third player is not told how the request ended.
  if (actor != (byReceiver ? receiver : sender)) {
    return Outcome::Refused(byReceiver ? "Only the receiver can answer this request."
                                       : "Only the sender can cancel this request.");
  }
  if (status != "pending") return Outcome::Refused("This request was already " + status + ".");
  const auto movement = movements_.Begin("transfer answer", std::to_string(transfer));
  bool done = false;
  std::string message;
  if (answer == TransferAnswer::kAccept) {
    SqliteStatement update(db_,
                           "UPDATE transfers SET status = 'accepted', resolved_at = ?1 WHERE id = ?2 AND "
                           "status = 'pending'");
    // The sender's balance is left alone because it was debited when the request was filed; only
    // the ledger hold is cleared before the receiver is paid. The chain stops at the first failing
    // step, which leaves `done` false.
    done = update.Bind(context_.Now()).Bind(transfer).Run() && db_.Changes() == 1 &&
           movements_.Ledger(movement, sender, "transfer", std::to_string(transfer), -amount) &&
           movements_.ChangeBalance(movement, receiver, amount);
    message = "You received " + std::to_string(amount) + " chips.";
  } else {
    const bool reject = answer == TransferAnswer::kReject;
    done = UndoLocked(movement, transfer, reject ? "rejected" : "cancelled");
    message = reject ? "Request rejected." : "Request cancelled.";
  }
  // The success message is already prepared by now, but it is returned only when each step and the
  // commit succeeded.
  if (!done || !txn.Commit()) return Outcome::Refused("The request could not be answered.");
  return Outcome::Ok(message, transfer);
}

// Lists requests the player sent as well as those he received, oldest id first. The inner joins
// leave out a request when either account row is missing.
std::vector<PendingTransfer> TransferStore::PendingTransfersOf(AccountId id) {
  std::lock_guard lock(mutex_);
  std::vector<PendingTransfer> out;
  SqliteStatement query(db_,
                        "SELECT t.id, s.name, r.name, t.amount FROM transfers t JOIN accounts s ON s.id = "
                        "t.sender_id JOIN accounts r ON r.id = t.receiver_id WHERE t.status = 'pending' AND "
                        "(t.sender_id = ?1 OR t.receiver_id = ?1) ORDER BY t.id");
  query.Bind(id);
  while (query.Step())
    out.push_back({query.Int(0), query.Text(1), query.Text(2), query.Int(3)});
  return out;
}

// Unlike the pending list, this has no status condition, so it also finds requests that were
// already answered.
std::optional<PendingTransfer> TransferStore::FindTransfer(TransferId id) {
  std::lock_guard lock(mutex_);
  SqliteStatement query(db_,
                        "SELECT t.id, s.name, r.name, t.amount FROM transfers t JOIN accounts s ON s.id = "
                        "t.sender_id JOIN accounts r ON r.id = t.receiver_id WHERE t.id = ?1");
  if (!query.Bind(id).Step()) return std::nullopt;
  return PendingTransfer{query.Int(0), query.Text(1), query.Text(2), query.Int(3)};
}

}  // namespace server::store
