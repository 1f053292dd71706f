#include "server/store/Migrations.h"

#include <array>
#include <string>

#include "server/store/SqliteDatabase.h"
#include "server/store/SqliteStatement.h"

namespace server::store {

namespace {

// Chips live in three kinds of holder: an account's free balance, its stake at a table, and a held
// transfer. Every change of a holder is a ledger row; the rows of one movement sum to zero, the
// "source" rows standing for chips created (negative) or destroyed (positive) by a named source.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE accounts(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL,
  balance INTEGER NOT NULL DEFAULT 0 CHECK(balance >= 0),
  created_at INTEGER NOT NULL,
  linked INTEGER NOT NULL DEFAULT 0,
  deleted_at INTEGER,
  last_game_diff INTEGER NOT NULL DEFAULT 0,
  pin_hash TEXT,
  pin_failures INTEGER NOT NULL DEFAULT 0,
  pin_locked_until INTEGER NOT NULL DEFAULT 0,
  bonus_last_claim INTEGER,
  bonus_last_offset INTEGER NOT NULL DEFAULT 0,
  bonus_day INTEGER NOT NULL DEFAULT 0);
CREATE INDEX accounts_by_upper_name ON accounts(upper(name));

CREATE TABLE stakes(
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  table_key TEXT NOT NULL,
  amount INTEGER NOT NULL CHECK(amount >= 0),
  session_diff INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(account_id, table_key));

CREATE TABLE transfers(
  id INTEGER PRIMARY KEY,
  sender_id INTEGER NOT NULL REFERENCES accounts(id),
  receiver_id INTEGER NOT NULL REFERENCES accounts(id),
  amount INTEGER NOT NULL CHECK(amount > 0),
  status TEXT NOT NULL CHECK(status IN ('pending', 'accepted', 'rejected', 'cancelled')),
  created_at INTEGER NOT NULL,
  resolved_at INTEGER,
  CHECK(sender_id <> receiver_id));
CREATE INDEX transfers_pending_sender ON transfers(sender_id) WHERE status = 'pending';
CREATE INDEX transfers_pending_receiver ON transfers(receiver_id) WHERE status = 'pending';

CREATE TABLE movements(
  id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL,
  reference TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL);

CREATE TABLE ledger(
  id INTEGER PRIMARY KEY,
  movement_id INTEGER NOT NULL REFERENCES movements(id),
  account_id INTEGER REFERENCES accounts(id),
  holder TEXT NOT NULL CHECK(holder IN ('balance', 'table', 'transfer', 'source')),
  holder_ref TEXT NOT NULL DEFAULT '',
  delta INTEGER NOT NULL CHECK(delta <> 0));
CREATE INDEX ledger_by_movement ON ledger(movement_id);
CREATE INDEX ledger_by_account ON ledger(account_id, holder);

CREATE TABLE hands(
  table_key TEXT NOT NULL,
  hand_id INTEGER NOT NULL,
  movement_id INTEGER NOT NULL REFERENCES movements(id),
  PRIMARY KEY(table_key, hand_id));

CREATE TABLE contest_scores(
  contest_id INTEGER NOT NULL,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  score INTEGER NOT NULL DEFAULT 0,
  hands INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(contest_id, account_id));

CREATE TABLE contest_awards(
  contest_id INTEGER PRIMARY KEY,
  awarded_at INTEGER NOT NULL);

CREATE TABLE contest_prizes(
  contest_id INTEGER NOT NULL,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  rank INTEGER NOT NULL,
  amount INTEGER NOT NULL,
  announced INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(contest_id, account_id));

CREATE TABLE bonus_days(
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  local_day INTEGER NOT NULL,
  schedule_day INTEGER NOT NULL,
  amount INTEGER NOT NULL,
  claimed_at INTEGER NOT NULL,
  PRIMARY KEY(account_id, local_day));

CREATE TABLE video_counts(
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  local_day INTEGER NOT NULL,
  watched INTEGER NOT NULL,
  PRIMARY KEY(account_id, local_day));
)sql";

// What the tables showed for each seat against the stakes the store held, where they differed, when the
// server last shut down cleanly; check-ledger reports it.
constexpr const char* kVersion2 = R"sql(
CREATE TABLE stake_audit(
  account_id INTEGER NOT NULL,
  table_key TEXT NOT NULL,
  table_view INTEGER NOT NULL,
  stake INTEGER NOT NULL,
  checked_at INTEGER NOT NULL);
)sql";

// A table's stakes, looked up after every hand it plays.
constexpr const char* kVersion3 = R"sql(
CREATE INDEX stakes_by_table ON stakes(table_key);
)sql";

// Every finished hand for the history, and who played it. The record is the hand as JSON; the shuffle's
// proof inside it keeps the hand's secret and deck, which only the support tools read.
constexpr const char* kVersion4 = R"sql(
CREATE TABLE hand_history(
  id INTEGER PRIMARY KEY,
  table_key TEXT NOT NULL,
  table_name TEXT NOT NULL,
  hand_id INTEGER NOT NULL,
  finished_at INTEGER NOT NULL,
  record TEXT NOT NULL,
  UNIQUE(table_key, hand_id));
CREATE INDEX hand_history_by_name ON hand_history(table_name, id);

CREATE TABLE hand_players(
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  history_id INTEGER NOT NULL REFERENCES hand_history(id),
  PRIMARY KEY(account_id, history_id));
)sql";

constexpr std::array kSteps = {kVersion1, kVersion2, kVersion3, kVersion4};

}  // namespace

int Migrations::LatestVersion() {
  return static_cast<int>(kSteps.size());
}

int Migrations::CurrentVersion(SqliteDatabase& db) {
  SqliteStatement version(db, "PRAGMA user_version");
  return version.Step() ? static_cast<int>(version.Int(0)) : -1;
}

bool Migrations::Apply(SqliteDatabase& db, std::string& error) {
  const int current = CurrentVersion(db);
  if (current < 0) {
    error = "cannot read the schema version: " + db.LastError();
    return false;
  }
  if (current > LatestVersion()) {
    error = "the database has schema version " + std::to_string(current) + ", newer than this server's " +
            std::to_string(LatestVersion());
    return false;
  }
  for (int version = current + 1; version <= LatestVersion(); ++version) {
    if (!db.Execute("BEGIN IMMEDIATE")) {
      error = "cannot start migration " + std::to_string(version) + ": " + db.LastError();
      return false;
    }
    // user_version takes no bound parameter; the number is ours, never outside input.
    const std::string bump = "PRAGMA user_version = " + std::to_string(version);
    if (!db.Execute(kSteps[static_cast<std::size_t>(version - 1)]) || !db.Execute(bump) ||
        !db.Execute("COMMIT")) {
      error = "migration " + std::to_string(version) + " failed: " + db.LastError();
      db.Execute("ROLLBACK");
      return false;
    }
  }
  return true;
}

}  // namespace server::store
