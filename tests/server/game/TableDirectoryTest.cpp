#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "protocol/ErrorCode.h"
#include "tests/server/game/GameFixture.h"

namespace server::game::test {
namespace {

class TableDirectoryTest : public GameFixture {
 protected:
  static std::int32_t JoinError(RecordingClient& c) {
    const auto errors = c.Of(ServerEventType::kRoomJoinError);
    return errors.empty() ? 0 : errors.front().errorCode;
  }
  static std::string CodeOf(RecordingClient& c) { return c->LastJoinedRoom()->Name().substr(6); }
};

TEST_F(TableDirectoryTest, ReferralJoinsAreRefusedWithTheirCodes) {
  RecordingClient& asha = Login("asha");
  struct Case {
    const char* code;
    std::int64_t boot;
    std::int32_t error;
  };
  const Case cases[] = {
      {"", 0, 203},          // nothing typed
      {"AB!CD", 100, 203},   // not a code
      {"NOSUCH", 0, 203},    // names no table, and no boot to open one with
      {"NEWONE", 123, 203},  // no such boot table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_FALSE(JoinByCode(asha, c.code, c.boot));
    EXPECT_EQ(JoinError(asha), c.error);
  }
  EXPECT_FALSE(JoinByBoot(asha, 123));
  EXPECT_EQ(JoinError(asha), static_cast<std::int32_t>(protocol::ErrorCode::kHandlerFailed));
  // Nothing was staked by any of them.
  const auto account = module_.store->FindAccount("asha");
  EXPECT_TRUE(!account || account->atTables == 0);
}

TEST_F(TableDirectoryTest, AReferralCodeNamesAPrivateTableThatBootJoinsNeverPick) {
  RecordingClient& asha = Login("asha");
  ASSERT_TRUE(JoinByCode(asha, "friends1", 100));
  EXPECT_EQ(TableOf(asha)->Name(), "Table FRIENDS1");
  RecordingClient& bina = Login("bina");
  ASSERT_TRUE(JoinByCode(bina, " Friends1 "));
  EXPECT_EQ(TableOf(bina)->Name(), "Table FRIENDS1");
  RecordingClient& chen = Login("chen");
  ASSERT_TRUE(JoinByBoot(chen, 100));
  EXPECT_NE(TableOf(chen)->Name(), "Table FRIENDS1");
  // A public table's code works too.
  RecordingClient& dara = Login("dara");
  ASSERT_TRUE(JoinByCode(dara, CodeOf(chen)));
  EXPECT_EQ(TableOf(dara)->Name(), TableOf(chen)->Name());
  // Already at a table: a second join is refused.
  EXPECT_FALSE(JoinByBoot(dara, 100));
  EXPECT_EQ(JoinError(dara), static_cast<std::int32_t>(protocol::ErrorCode::kAlreadyInRoom));
}

// Tables are reached through the two join requests alone: a later login lists the lobby but no table (not
// even the private one's code), and a JoinRoom naming a table is answered as for a room that does not exist.
TEST_F(TableDirectoryTest, TablesAreNeitherListedNorJoinedByName) {
  RecordingClient& asha = Login("asha");
  ASSERT_TRUE(JoinByCode(asha, "friends1", 100));
  RecordingClient& bina = Login("bina");
  ASSERT_TRUE(JoinByBoot(bina, 500));
  const std::string publicName = TableOf(bina)->Name();

  RecordingClient& peeker = Login("peeker");
  std::vector<std::string> listed;
  for (const auto& room : peeker->GetRoomList())
    listed.push_back(room->Name());
  EXPECT_EQ(listed, std::vector<std::string>{"The Lobby"});
  for (const std::string& name : {std::string("Table FRIENDS1"), publicName}) {
    SCOPED_TRACE(name);
    peeker.events.clear();
    ASSERT_TRUE(peeker->JoinRoom(name));
    ASSERT_TRUE(peeker.WaitFor(ServerEventType::kRoomJoinError));
    EXPECT_EQ(JoinError(peeker), static_cast<std::int32_t>(protocol::ErrorCode::kRoomUnknown));
    EXPECT_EQ(peeker.Count(ServerEventType::kRoomJoin), 0);
  }
  EXPECT_FALSE(module_.store->FindAccount("peeker") && module_.store->FindAccount("peeker")->atTables > 0);
  // The code still seats him, and the lobby is joined by name as ever.
  ASSERT_TRUE(JoinByCode(peeker, "FRIENDS1"));
  EXPECT_EQ(TableOf(peeker)->Name(), "Table FRIENDS1");
  peeker.events.clear();
  ASSERT_TRUE(peeker->JoinRoom("The Lobby"));
  EXPECT_TRUE(peeker.WaitFor(ServerEventType::kRoomJoin));
}

TEST_F(TableDirectoryTest, BootJoinsFillATableOfTheirBootBeforeOpeningAnother) {
  std::vector<RecordingClient*> players;
  for (const char* name : {"asha", "bina", "chen", "dara", "eshu", "fali"})
    players.push_back(&Login(name));
  for (auto* p : players)
    ASSERT_TRUE(JoinByBoot(*p, 100));
  const std::string first = TableOf(*players[0])->Name();
  for (int i = 1; i < 5; ++i)
    EXPECT_EQ(TableOf(*players[static_cast<std::size_t>(i)])->Name(), first) << i;
  // The first table is full: the sixth opens the second.
  const std::string second = TableOf(*players[5])->Name();
  EXPECT_NE(second, first);
  // Another boot has tables of its own; the next join of boot 100 takes the second table's free seat.
  RecordingClient& gopi = Login("gopi");
  ASSERT_TRUE(JoinByBoot(gopi, 500));
  EXPECT_NE(TableOf(gopi)->Name(), first);
  EXPECT_NE(TableOf(gopi)->Name(), second);
  RecordingClient& hari = Login("hari");
  ASSERT_TRUE(JoinByBoot(hari, 100));
  EXPECT_EQ(TableOf(hari)->Name(), second);
  EXPECT_EQ(tables_->Tables().size(), 3u);
}

TEST_F(TableDirectoryTest, TwoJoinsSentAtOnceSeatThePlayerOnce) {
  RecordingClient& asha = Login("asha");
  auto params = protocol::ParamObject::Create();
  params->PutLong("boot_amount", 100);
  ASSERT_TRUE(asha->SendExtensionRequest(TableDirectory::kJoinByBoot, params));
  ASSERT_TRUE(asha->SendExtensionRequest(TableDirectory::kJoinByBoot, params));
  ASSERT_TRUE(Pump([&] {
    return asha.Count(ServerEventType::kRoomJoin) + asha.Count(ServerEventType::kRoomJoinError) >= 2;
  }));
  Settle(Raw(All()));
  EXPECT_EQ(asha.Count(ServerEventType::kRoomJoin), 1u);
  EXPECT_EQ(JoinError(asha), static_cast<std::int32_t>(protocol::ErrorCode::kAlreadyInRoom));
  EXPECT_EQ(Account("asha").atTables, kGrant);
  EXPECT_EQ(tables_->Tables().size(), 1u);
}

TEST_F(TableDirectoryTest, AFullTableRefusesAReferralJoinWithRoomFull) {
  for (const char* name : {"p1", "p2", "p3", "p4", "p5"}) {
    RecordingClient& c = Login(name);
    ASSERT_TRUE(JoinByCode(c, "FULLTABLE", 100)) << name;
  }
  RecordingClient& late = Login("late");
  EXPECT_FALSE(JoinByCode(late, "FULLTABLE"));
  EXPECT_EQ(JoinError(late), static_cast<std::int32_t>(protocol::ErrorCode::kRoomFull));
  // By boot amount he gets another table instead.
  ASSERT_TRUE(JoinByBoot(late, 100));
  EXPECT_NE(TableOf(late)->Name(), "Table FULLTABLE");
}

// A seat whose RoomJoined cannot be encoded (here the server's own variables make the table's records too
// big) is refused to the joiner with 15, and his stake goes back: nobody sits unseen with chips at stake.
TEST_F(TableDirectoryTest, ATableJoinThatCannotBeSentIsRefusedAndItsStakeReturned) {
  RecordingClient& asha = Login("asha");
  ASSERT_TRUE(JoinByCode(asha, "BIGRECORD", 100));
  auto& zone = server_->GetZone();
  protocol::ParamObject big;
  big.PutUtfString("motto", std::string(400 * 1024, 'm'));
  big.PutUtfString("slogan", std::string(400 * 1024, 's'));
  zone.SetUserVariables(zone.FindUserByName("asha"), big);
  RecordingClient& bina = Login("bina");
  protocol::ParamObject some;
  some.PutUtfString("motto", std::string(400 * 1024, 'b'));
  zone.SetUserVariables(zone.FindUserByName("bina"), some);

  EXPECT_FALSE(JoinByCode(bina, "BIGRECORD"));
  EXPECT_EQ(JoinError(bina), static_cast<std::int32_t>(protocol::ErrorCode::kJoinFailed));
  EXPECT_FALSE(zone.FindRoom("Table BIGRECORD")->HasUser(zone.FindUserByName("bina")->Id()));
  Settle(Raw(All()));
  const auto binaAccount = module_.store->FindAccount("bina");
  EXPECT_TRUE(!binaAccount || binaAccount->atTables == 0);
  EXPECT_EQ(Account("asha").atTables, kGrant);
}

TEST_F(TableDirectoryTest, ShutdownFindsEverySeatTheStoreHoldsOtherwiseAndCheckLedgerReportsIt) {
  RecordingClient& asha = Login("asha");
  RecordingClient& bina = Login("bina");
  ASSERT_TRUE(JoinByBoot(asha, 100));
  ASSERT_TRUE(JoinByBoot(bina, 100));
  ASSERT_EQ(tables_->Tables().size(), 1u);
  const std::string key = tables_->Tables().front()->LedgerKey();
  // Behind the table's back the store gives Bina 10 of her stake back, and a stake appears for a table
  // of this run that is not open: the ledger still sums, the tables disagree.
  const auto binaId = Account("bina").id;
  ASSERT_TRUE(module_.store->CashOut(binaId, key, 10).ok);
  ASSERT_TRUE(module_.store->BuyIn(binaId, key.substr(0, key.rfind(':') + 1) + "99", 10).ok);
  // Stopping the server stands everyone up whose departure the tables heard before the stop: then
  // Asha's cash-out empties her stake and Bina's cannot (the table shows 0 of her chips). A departure
  // still queued when the network stopped leaves her seated with the whole grant. Either way her seat
  // disagrees with the store.
  server_->Stop();
  const auto found = tables_->Shutdown();
  clients_.clear();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].account, binaId);
  EXPECT_TRUE(found[0].tableView == 0 || found[0].tableView == kGrant) << found[0].tableView;
  EXPECT_EQ(found[0].stake, kGrant - 10);
  EXPECT_EQ(found[1].tableView, 0);
  EXPECT_EQ(found[1].stake, 10);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(LedgerCheck::Run(folder_ / "teenpatti.sqlite3", out, err), 1);
  EXPECT_NE(
      out.str().find("at the last shutdown table " + key + " showed " + std::to_string(found[0].tableView) +
                     " chips of account " + std::to_string(binaId) + " but the store held 4990"),
      std::string::npos)
      << out.str();
  // The next clean shutdown that finds nothing clears the report.
  tables_.reset();
  server_.reset();
  module_.store->ReturnAllStakes();
  StartServer();
  StopServer();
  EXPECT_TRUE(LedgerOk());
  StartServer();
}

class TableBotsTest : public TableDirectoryTest {
 protected:
  void Configure(GameConfig& config) override { config.bots = 2; }
  static std::vector<std::int32_t> Others(RecordingClient& c) {
    std::vector<std::int32_t> out;
    for (const auto& u : c->LastJoinedRoom()->GetUserList()) {
      if (!u->IsItMe()) out.push_back(u->Id());
    }
    return out;
  }
};

TEST_F(TableBotsTest, BotsFillATableAndPlayThenGiveTheSeatUpForAPerson) {
  RecordingClient& asha = Login("asha");
  ASSERT_TRUE(JoinByBoot(asha, 100));
  ASSERT_TRUE(Pump([&] { return Others(asha).size() == 1; }));
  const std::int32_t bot = Others(asha).front();
  ASSERT_TRUE(Pump([&] { return !UserString(asha, bot, "displayName").empty(); }));
  EXPECT_NE(UserString(asha, bot, "imageUrl").find("/avatars/bot-"), std::string::npos);
  // The bot plays: it bets, packs or shows on its turns while Asha keeps betting blind.
  ASSERT_TRUE(Pump(
      [&] {
        if (UserBool(asha, Me(asha), "turn")) {
          asha.events.clear();
          Command(
              asha, "place_bet",
              Bet(static_cast<std::int64_t>(asha->LastJoinedRoom()->GetVariable("lastBet")->GetDoubleValue()),
                  true));
          Settle({asha.get()}, std::chrono::milliseconds(40));
        }
        return RoomString(asha, "gameState") == "Result" || UserBool(asha, Me(asha), "isPacked");
      },
      std::chrono::seconds(15)));
  // A second person sits down: the bot stands up between hands, leaving the two people.
  RecordingClient& bina = Login("bina");
  ASSERT_TRUE(JoinByBoot(bina, 100));
  EXPECT_EQ(TableOf(bina)->Name(), TableOf(asha)->Name());
  ASSERT_TRUE(Pump([&] { return !TableOf(asha)->GetUserById(bot); }, std::chrono::seconds(15)));
  EXPECT_EQ(Others(asha), std::vector<std::int32_t>{Me(bina)});
  EXPECT_TRUE(LedgerOk());
}

TEST_F(TableBotsTest, ThePersonLeavingMidHandClosesTheTableAndTheBooksBalance) {
  RecordingClient& asha = Login("asha");
  ASSERT_TRUE(JoinByBoot(asha, 100));
  const std::string name = TableOf(asha)->Name();
  ASSERT_TRUE(Pump([&] { return RoomString(asha, "gameState") == "Running"; }, std::chrono::seconds(15)));
  ASSERT_TRUE(asha->LeaveRoom(TableOf(asha)));
  // The room leaves the zone and the table leaves the directory in two steps: wait for both.
  ASSERT_TRUE(Pump([&] { return !server_->GetZone().FindRoom(name) && tables_->Tables().empty(); },
                   std::chrono::seconds(15)));
  // He lost at most what he had put in; nothing is left at the table.
  EXPECT_EQ(Account("asha").atTables, 0);
  EXPECT_GE(Account("asha").balance, kGrant - 400);
  EXPECT_LE(Account("asha").balance, kGrant);
  EXPECT_TRUE(LedgerOk());
}

// A private table made from the lobby: the server picks the code, and bots sit there only when the creator
// asked. Three players are the minimum here, so a public table of two people would seat a bot.
class PrivateTableTest : public TableBotsTest {
 protected:
  void Configure(GameConfig& config) override { config.bots = 3; }
  bool Create(RecordingClient& c, std::int64_t boot, bool bots) {
    auto params = protocol::ParamObject::Create();
    params->PutBool("create", true);
    if (boot > 0) params->PutLong("boot_amount", boot);
    params->PutBool("bots", bots);
    return SendJoin(c, TableDirectory::kJoinByReferral, params);
  }
};

TEST_F(PrivateTableTest, ACreatedTableHasAFreshCodeFriendsJoinByAndNoBotsUnlessAskedFor) {
  RecordingClient& asha = Login("asha");
  ASSERT_TRUE(Create(asha, 100, false));
  const std::string code = CodeOf(asha);
  EXPECT_EQ(code.size(), 6u);
  EXPECT_EQ(TableDirectory::NormaliseCode(code), code);
  RecordingClient& bina = Login("bina");
  ASSERT_TRUE(JoinByCode(bina, code));
  EXPECT_EQ(TableOf(bina)->Name(), "Table " + code);
  // A hand starts with the two of them and nobody else.
  ASSERT_TRUE(Pump([&] { return RoomString(asha, "gameState") == "Running"; }, std::chrono::seconds(15)));
  EXPECT_EQ(Others(asha), std::vector<std::int32_t>{Me(bina)});
  EXPECT_EQ(Others(bina), std::vector<std::int32_t>{Me(asha)});
  // A boot join never lands there, and a second creation gets a code of its own.
  RecordingClient& chen = Login("chen");
  ASSERT_TRUE(JoinByBoot(chen, 100));
  EXPECT_NE(CodeOf(chen), code);
  // Nobody who was not given the code sees it.
  RecordingClient& dara = Login("dara");
  std::vector<std::string> listed;
  for (const auto& room : dara->GetRoomList())
    listed.push_back(room->Name());
  EXPECT_EQ(listed, std::vector<std::string>{"The Lobby"});
  EXPECT_TRUE(LedgerOk());
}

TEST_F(PrivateTableTest, BotsSitAtACreatedTableWhenTheCreatorAskedForThem) {
  RecordingClient& asha = Login("asha");
  ASSERT_TRUE(Create(asha, 100, true));
  ASSERT_TRUE(Pump([&] { return Others(asha).size() == 2; }));
  ASSERT_TRUE(Pump([&] { return RoomString(asha, "gameState") == "Running"; }, std::chrono::seconds(15)));
  // A code opened by a referral join takes no bots either unless asked.
  RecordingClient& bina = Login("bina");
  ASSERT_TRUE(JoinByCode(bina, "QUIET1", 100));
  RecordingClient& chen = Login("chen");
  ASSERT_TRUE(JoinByCode(chen, "QUIET1"));
  ASSERT_TRUE(Pump([&] { return RoomString(bina, "gameState") == "Running"; }, std::chrono::seconds(15)));
  EXPECT_EQ(Others(bina), std::vector<std::int32_t>{Me(chen)});
}

TEST_F(PrivateTableTest, ACreationWithoutAKnownBootIsRefused) {
  RecordingClient& asha = Login("asha");
  for (const std::int64_t boot : {0, 123}) {
    SCOPED_TRACE(boot);
    EXPECT_FALSE(Create(asha, boot, false));
    EXPECT_EQ(JoinError(asha), static_cast<std::int32_t>(protocol::ErrorCode::kHandlerFailed));
  }
  EXPECT_TRUE(tables_->Tables().empty());
}

}  // namespace
}  // namespace server::game::test
