// A child process plays hands and transfers against the real file and is killed with SIGKILL mid-way;
// after reopening, everything it reported as committed is there and the ledger is whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "server/store/Store.h"
#include "tests/server/store/StoreFixture.h"

namespace server::store::test {
namespace {

using StoreCrashTest = StoreFixture;

// The child's loop: after each commit it writes one line to the pipe ("T <transfer>" once a transfer
// is accepted, "H <hand>" once a hand is settled). It never returns.
[[noreturn]] void Work(const std::filesystem::path& file, int out) {
  StoreOptions options;
  options.newAccountGrant = 1000;
  options.fastPinHashing = true;
  std::string error;
  auto store = Store::Open(file, options, error);
  if (!store) _exit(3);
  const auto a = store->EnsureAccount("alice");
  const auto b = store->EnsureAccount("bob");
  if (!a || !b || !store->BuyIn(a->id, "t1", 300).ok || !store->BuyIn(b->id, "t1", 300).ok) _exit(4);
  for (std::int64_t i = 1;; ++i) {
    char line[64];
    const auto from = i % 2 ? a->id : b->id;
    const auto to = i % 2 ? b->id : a->id;
    const auto filed = store->RequestTransfer(from, to, 3);
    if (filed.ok && store->AnswerTransfer(to, filed.id, TransferAnswer::kAccept).ok) {
      const int n = std::snprintf(line, sizeof line, "T %lld\n", static_cast<long long>(filed.id));
      if (write(out, line, static_cast<std::size_t>(n)) < 0) _exit(5);
    }
    // Hands alternate winners so neither stake runs dry.
    const HandLine winner{i % 2 ? a->id : b->id, 20, 40, 0};
    const HandLine loser{i % 2 ? b->id : a->id, 20, 0, 0};
    if (store->SettleHand({"t1", i, {winner, loser}, 0}).ok) {
      const int n = std::snprintf(line, sizeof line, "H %lld\n", static_cast<long long>(i));
      if (write(out, line, static_cast<std::size_t>(n)) < 0) _exit(5);
    }
  }
}

TEST_F(StoreCrashTest, KillDuringHandsAndTransfersLosesNoCommittedChip) {
  store_.reset();  // the child owns the file while it runs
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    Work(file_, fds[1]);
  }
  close(fds[1]);
  // Let it commit a good number of operations, then kill it wherever it is.
  std::string reported;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char buffer[4096];
  while (std::count(reported.begin(), reported.end(), '\n') < 300 &&
         std::chrono::steady_clock::now() < deadline) {
    const auto n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    reported.append(buffer, static_cast<std::size_t>(n));
  }
  ASSERT_EQ(kill(child, SIGKILL), 0);
  // Lines written before the kill are still in the pipe.
  for (;;) {
    const auto n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    reported.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << status;

  std::set<std::int64_t> transfers, hands;
  std::istringstream lines(reported);
  std::string kind;
  long long id = 0;
  while (lines >> kind >> id)
    (kind == "T" ? transfers : hands).insert(id);
  ASSERT_GT(transfers.size() + hands.size(), 50u) << "the child committed too little to prove anything";

  store_ = OpenStore();
  ASSERT_TRUE(store_);
  ExpectLedgerOk();
  for (auto t : transfers) {
    // Accepted transfers no longer wait, and their ids exist.
    ASSERT_TRUE(store_->FindTransfer(t)) << "transfer " << t << " lost";
    EXPECT_FALSE(store_->AnswerTransfer(store_->FindAccount("alice")->id, t, TransferAnswer::kCancel).ok);
  }
  for (auto h : hands) {
    EXPECT_FALSE(store_->SettleHand({"t1", h, {}, 0}).ok) << "hand " << h << " lost";
  }
  // Restart recovery: the table is gone, its stakes come home, and not a chip is missing.
  store_->ReturnAllStakes();
  const auto alice = store_->FindAccount("alice");
  const auto bob = store_->FindAccount("bob");
  ASSERT_TRUE(alice && bob);
  EXPECT_EQ(alice->atTables + bob->atTables, 0);
  EXPECT_EQ(alice->balance + alice->held + bob->balance + bob->held, 2000);
  EXPECT_EQ(store_->ChipsInCirculation(), 2000);
  ExpectLedgerOk();
}

}  // namespace
}  // namespace server::store::test
