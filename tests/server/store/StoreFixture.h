/*
 * Gives each store test its own database, opened in SetUp and deleted in TearDown. Tests reach it
 * through store_, reopen the same file_ to act out a restart or a second connection, and advance
 * now_, which the store's clock reads. ExpectLedgerOk then proves that the chips still add up.
 */
#pragma once
// A real store file in a fresh temporary folder, with a clock the test moves.

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "server/store/Store.h"

namespace server::store::test {

inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern holds the real
  // name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// 2026-12-27 12:00:00 UTC
inline constexpr std::int64_t kTestStart = 1798372800;

class StoreFixture : public ::testing::Test {
 protected:
  static constexpr std::int64_t kStart = kTestStart;
  static constexpr std::int64_t kGrant = 1000;

  void SetUp() override {
    folder_ = MakeTempFolder("tp-store");
    file_ = folder_ / "teenpatti.sqlite3";
    store_ = OpenStore();
    ASSERT_TRUE(store_);
  }
  void TearDown() override {
    // Close the store before its files go; the error_code overload keeps a failed removal from
    // throwing out of TearDown.
    store_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  StoreOptions Options() {
    StoreOptions o;
    o.newAccountGrant = kGrant;
    o.fastPinHashing = true;
    o.fullSync = false;
    o.clock = [this] { return now_.load(); };
    return o;
  }
  std::unique_ptr<Store> OpenStore() {
    std::string error;
    auto store = Store::Open(file_, Options(), error);
    EXPECT_TRUE(store) << error;
    return store;
  }
  Account Make(const std::string& name) {
    auto a = store_->EnsureAccount(name);
    EXPECT_TRUE(a) << name;
    return a.value_or(Account{});
  }
  std::int64_t Balance(AccountId id) {
    auto a = store_->FindAccount(id);
    // -1 stands for a missing account, so it cannot pass for an empty balance.
    return a ? a->balance : -1;
  }
  // Asserts the ledger proof holds and returns its report.
  std::string ExpectLedgerOk() {
    std::ostringstream out;
    EXPECT_TRUE(store_->CheckLedger(out)) << out.str();
    return out.str();
  }

  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::atomic<std::int64_t> now_{kStart};
  std::unique_ptr<Store> store_;
};

}  // namespace server::store::test
