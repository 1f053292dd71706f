// The lobby's commands against the real server over loopback and a real store file, read the way the
// client reads them.

#include "server/lobby/LobbyService.h"

#include <gtest/gtest.h>

#include "protocol/ParamArray.h"
#include "tests/server/lobby/LobbyFixture.h"

namespace server::lobby::test {
namespace {

using protocol::ValueType;
using LobbyServiceTest = LobbyFixture;

// Gives each request a parameter object of its own, so keys put in for one command don't show up
// in another.
std::shared_ptr<protocol::ParamObject> Params() {
  return protocol::ParamObject::Create();
}

// Runs the commands in a fixed order on one fresh account, because the balance carries through: it
// starts at 5000, the first daily bonus adds 100, and the last chips answer must be 5100. Types
// are checked as well as values, since a number of the right size in the wrong type would break
// the client's read.
TEST_F(LobbyServiceTest, LobbyEntryAnswersWithTheKeysAndTypesTheClientReads) {
  RecordingClient c;
  Enter(c, "asha");

  auto chips = Ask(c, "chips");
  ASSERT_TRUE(chips);
  EXPECT_EQ(chips->TypeOf("chips"), ValueType::kLong);
  EXPECT_EQ(chips->GetLong("chips"), 5000);

  auto diff = Ask(c, "chips_diff");
  ASSERT_TRUE(diff);
  EXPECT_EQ(diff->TypeOf("chips_diff"), ValueType::kLong);
  EXPECT_EQ(diff->GetLong("chips_diff"), 0);

  const auto contests = Value(Ask(c, "contests"));
  ASSERT_TRUE(contests.is_array());
  ASSERT_EQ(contests.size(), 2u);
  // JSON keeps 1.0 and 1 apart by type, so the contest id must arrive as a floating number while
  // contestOrder, below, must arrive as an integer.
  EXPECT_TRUE(contests[0]["id"].is_number_float());
  EXPECT_EQ(contests[0]["status"], "RUNNING");
  EXPECT_EQ(contests[1]["status"], "UPCOMING");
  EXPECT_TRUE(contests[0]["contestSchedule"]["contestOrder"].is_number_integer());
  for (const char* key : {"name", "description", "startTime", "endTime"})
    EXPECT_TRUE(contests[0][key].is_string()) << key;

  auto bonusParams = Params();
  // 19800 seconds is five and a half hours, sent as a double. The answer is for day 1, so the
  // bonus of 100 is the first entry of dayWiseBonus.
  bonusParams->PutDouble("offset-seconds", 19800.0);
  const auto bonus = Value(Ask(c, "fetch_daily_bonus", bonusParams));
  EXPECT_EQ(bonus["bonus"], 100);
  EXPECT_EQ(bonus["currentDay"], 1);
  EXPECT_EQ(bonus["dayWiseBonus"], json::array({100, 200, 300}));
  // Once a day: the client opens its panel for every answer, so a second ask gets none.
  Send(c, "fetch_daily_bonus", bonusParams);
  EXPECT_TRUE(Silent(c, "fetch_daily_bonus"));

  auto profile = Ask(c, "fetch_profile");
  ASSERT_TRUE(profile);
  // The id comes from the stored account, so the default name and the avatar address are checked
  // against whatever number the store gave out, with no fixed id assumed.
  const auto id = AccountOf("asha").id;
  EXPECT_EQ(profile->TypeOf("profileId"), ValueType::kLong);
  EXPECT_EQ(profile->GetLong("profileId"), id);
  EXPECT_EQ(profile->GetUtfString("displayName"), "Player " + std::to_string(id));
  EXPECT_EQ(profile->GetUtfString("imageUrl"),
            "http://127.0.0.1:9934/avatars/" + std::to_string(id) + ".png");

  EXPECT_TRUE(Ask(c, "video_request"));

  auto preference = Params();
  preference->PutUtfString("preferenceKey", "news");
  // The answer repeats the key it was asked for. The text itself is left open: it only has to be a
  // string and not empty.
  const auto news = Value(Ask(c, "fetch_preference", preference));
  EXPECT_EQ(news["key"], "news");
  EXPECT_TRUE(news["value"].is_string());
  EXPECT_FALSE(news["value"].get<std::string>().empty());

  const auto boots = Value(Ask(c, "fetch_boot_amounts"));
  ASSERT_TRUE(boots.is_array());
  ASSERT_FALSE(boots.empty());
  EXPECT_TRUE(boots[0]["boot"].is_number_integer());
  EXPECT_TRUE(boots[0]["coinsRequired"].is_number_integer());

  Send(c, "check_my_contest");
  EXPECT_TRUE(Silent(c, "check_my_contest"));  // nothing won yet
  // The bonus was credited.
  EXPECT_EQ(Ask(c, "chips")->GetLong("chips"), 5100);
}

// A refused command gets silence, except where a form is waiting for its answer. The first bad
// token has the right shape but names another identity, the second has no such shape; the plain
// ask after them shows that the connection still works.
TEST_F(LobbyServiceTest, CommandsWithoutTheSendersTokenAreRefused) {
  RecordingClient c;
  Enter(c, "asha");
  Send(c, "chips", Params(), "dev:someone-else");
  EXPECT_TRUE(Silent(c, "chips"));
  Send(c, "chips", Params(), "not a token");
  EXPECT_TRUE(Silent(c, "chips"));
  EXPECT_TRUE(Ask(c, "chips"));
  // A form that waits for "success" is told, and nothing moves.
  auto p = Params();
  p->PutUtfString("to_username", "ASHA");
  p->PutInt("points", 10);
  p->PutInt("my_pin", 1234);
  Send(c, "points_transfer_request", p, "dev:mallory");
  auto refused = Await(c, "points_transfer_response");
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->GetBool("success"));
  EXPECT_EQ(refused->GetUtfString("message"), "Your sign-in has expired; sign in again.");
  // A first accepted transfer would have set the PIN to the 1234 sent here, so an account still
  // without a PIN shows that the token is checked before the request has any effect.
  EXPECT_FALSE(AccountOf("asha").hasPin);
}

TEST_F(LobbyServiceTest, VideosPayTheRewardUpToTheDailyCount) {
  RecordingClient c;
  Enter(c, "asha");
  // With seen false the command only reports the state and pays nothing; with seen true it claims
  // a reward. Both get the same keys back, so one helper reads them.
  auto ask = [&](bool seen) {
    auto p = Params();
    p->PutDouble("offset-seconds", 0.0);
    p->PutBool("is-video-seen", seen);
    return Value(Ask(c, "video_fetch", p));
  };
  // The report promises 300 with two videos left. The first claim brings 5000 to 5300 and the
  // second, whose answer isn't looked at, to 5600. The third finds the count used up: it pays 0,
  // offers 0 next and leaves 5600.
  auto status = ask(false);
  EXPECT_EQ(status["reward"], 0);
  EXPECT_EQ(status["nextReward"], 300);
  EXPECT_EQ(status["remainingVideos"], 2);
  EXPECT_EQ(status["newChips"], 5000);
  auto paid = ask(true);
  EXPECT_EQ(paid["reward"], 300);
  EXPECT_EQ(paid["newChips"], 5300);
  EXPECT_EQ(paid["remainingVideos"], 1);
  ask(true);
  auto spent = ask(true);
  EXPECT_EQ(spent["reward"], 0);
  EXPECT_EQ(spent["remainingVideos"], 0);
  EXPECT_EQ(spent["nextReward"], 0);
  EXPECT_EQ(spent["newChips"], 5600);
  // A full 86400 seconds moves the clock past a day boundary whatever the time of day was.
  now_ += 86400;  // a new day, new videos
  EXPECT_EQ(ask(true)["reward"], 300);
}

struct TransferCase {
  const char* name;
  std::string to;  // "$bob" is bob's profile id
  std::int64_t points;
  std::int64_t pin;
  // Tells a PIN that was left out from a PIN of 0; when it is set, the pin value beside it is
  // ignored.
  bool omitPin;
  const char* message;
};

// The successful transfer has to come first: it sets the PIN to 2468 and takes 100 from asha's
// 5000, and the table of refusals relies on both. Each row then breaks one condition, so the exact
// message shows which check answered.
TEST_F(LobbyServiceTest, PointsTransferChecksReceiverAmountAndPin) {
  RecordingClient asha, bina;
  Enter(asha, "asha");
  Enter(bina, "bina");
  const auto binaId = AccountOf("bina").id;
  auto request = [&](const std::string& to, std::int64_t points, std::optional<std::int64_t> pin) {
    auto p = Params();
    p->PutUtfString("to_username", to);
    p->PutInt("points", static_cast<std::int32_t>(points));
    // An empty optional leaves the key out of the request altogether, which is how the missing PIN
    // case is made.
    if (pin) p->PutInt("my_pin", static_cast<std::int32_t>(*pin));
    return Ask(asha, "points_transfer_request", p, "points_transfer_response");
  };
  // The first PIN given sets it.
  auto first = request("BINA", 100, 2468);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->GetBool("success")) << first->GetUtfString("message");
  EXPECT_NE(first->GetUtfString("message").find("PIN is now set"), std::string::npos);

  // 4901 is one more than the 4900 left, so it tests the edge of the balance check. That row names
  // bina by profile id and is still refused for its amount, so digits are accepted as a receiver
  // too. Only the last row gives a wrong PIN; the earlier ones use up no attempts, hence 4 left.
  for (const auto& c : std::vector<TransferCase>{
           {"no PIN", "BINA", 10, 0, true, "Enter the receiver, the points and your PIN."},
           {"unknown receiver", "NOBODY", 10, 2468, false, "No player has the id NOBODY."},
           {"self", "ASHA", 10, 2468, false, "You cannot send chips to yourself."},
           {"zero", "BINA", 0, 2468, false, "The amount must be more than zero."},
           {"negative", "BINA", -5, 2468, false, "The amount must be more than zero."},
           {"more than held", std::to_string(binaId), 4901, 2468, false, "Not enough chips: you hold 4900."},
           {"wrong PIN", "BINA", 10, 1111, false, "Wrong PIN: 4 attempts left."}}) {
    auto reply = request(c.to, c.points, c.omitPin ? std::nullopt : std::optional<std::int64_t>(c.pin));
    ASSERT_TRUE(reply) << c.name;
    EXPECT_FALSE(reply->GetBool("success")) << c.name;
    EXPECT_EQ(reply->GetUtfString("message"), c.message) << c.name;
  }
  // None of the refusals moved chips. The 100 is already gone from the sender although bina hasn't
  // accepted it: a transfer is taken when it is requested, not when it is answered.
  EXPECT_EQ(Ask(asha, "chips")->GetLong("chips"), 4900);
}

TEST_F(LobbyServiceTest, PendingRequestsAreAnsweredOnceByTheRightParty) {
  RecordingClient asha, bina;
  Enter(asha, "asha");
  Enter(bina, "bina");
  AccountOf("bina");
  auto p = Params();
  p->PutUtfString("to_username", "BINA");
  p->PutInt("points", 250);
  p->PutInt("my_pin", 1234);
  ASSERT_TRUE(Ask(asha, "points_transfer_request", p, "points_transfer_response")->GetBool("success"));

  auto listed = Ask(bina, "coin_transfer_req");
  ASSERT_TRUE(listed);
  auto list = listed->FindParamArray("list");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->Size(), 1u);
  auto item = list->GetParamObject(0);
  EXPECT_EQ(item->TypeOf("id"), ValueType::kLong);
  EXPECT_EQ(item->GetUtfString("sender"), "asha");
  EXPECT_EQ(item->GetUtfString("receiver"), "bina");
  EXPECT_EQ(item->TypeOf("amount"), ValueType::kDouble);
  EXPECT_EQ(item->GetDouble("amount"), 250.0);
  const auto id = item->GetLong("id");
  // The sender sees it too, as his own.
  EXPECT_EQ(Ask(asha, "coin_transfer_req")->GetParamArray("list")->Size(), 1u);

  // Answers the one listed request by its id, as either player and with any response type, so the
  // same request can be tried by the wrong party first.
  auto answer = [&](RecordingClient& who, const char* type) {
    auto a = Params();
    a->PutLong("id", id);
    a->PutUtfString("response_type", type);
    return Ask(who, "coin_transfer_response", a);
  };
  // The sender may not accept, the receiver may not cancel, and an unknown response type is
  // refused. None of these may close the request, or the real accept further down would fail.
  auto wrong = answer(asha, "accept");
  ASSERT_TRUE(wrong);
  EXPECT_FALSE(wrong->GetBool("success"));
  EXPECT_EQ(wrong->GetLong("id"), id);
  EXPECT_FALSE(answer(bina, "cancel")->GetBool("success"));
  EXPECT_FALSE(answer(bina, "maybe")->GetBool("success"));

  Send(bina, "coin_transfer_response", [&] {
    auto a = Params();
    a->PutLong("id", id);
    a->PutUtfString("response_type", "accept");
    return a;
  }());
  auto accepted = Await(bina, "coin_transfer_response");
  ASSERT_TRUE(accepted);
  EXPECT_TRUE(accepted->GetBool("success")) << accepted->GetUtfString("message");
  // Both balances are pushed.
  auto pushed = Await(bina, "chips");
  ASSERT_TRUE(pushed);
  // Bina's 5000 plus the 250 that asha sent.
  EXPECT_EQ(pushed->GetLong("chips"), 5250);
  // A second accept must not pay again. The refusal names the state the request is in, the list no
  // longer shows it, and the ledger check would notice chips booked on one side only.
  auto again = answer(bina, "accept");
  EXPECT_FALSE(again->GetBool("success"));
  EXPECT_EQ(again->GetUtfString("message"), "This request was already accepted.");
  EXPECT_TRUE(Ask(bina, "coin_transfer_req")->GetParamArray("list")->Empty());
  std::ostringstream report;
  EXPECT_TRUE(store_->CheckLedger(report)) << report.str();
}

// The reply to change_name comes under fetch_profile and carries the name now in force. A refused
// name is therefore seen as the old one coming back, not as an error.
TEST_F(LobbyServiceTest, ChangeNameIsValidatedAndAnsweredWithTheProfile) {
  RecordingClient c;
  Enter(c, "asha");
  auto change = [&](const std::string& name) {
    auto p = Params();
    p->PutUtfString("displayName", name);
    auto profile = Ask(c, "change_name", p, "fetch_profile");
    // A missing answer becomes a text that matches no expected name, so the comparison fails
    // readably and no null pointer is followed.
    return profile ? profile->GetUtfString("displayName") : std::string("(no answer)");
  };
  EXPECT_EQ(change("Asha Rani"), "Asha Rani");
  EXPECT_EQ(change("x"), "Asha Rani");
  // The hex escape ends at the n, which is no hex digit, so the name holds one control character.
  // It is refused like the single letter before it, and the last good name stays.
  EXPECT_EQ(change("bad\x01name"), "Asha Rani");
  EXPECT_EQ(change("\xe0\xa4\x86\xe0\xa4\xb6\xe0\xa4\xbe"), "\xe0\xa4\x86\xe0\xa4\xb6\xe0\xa4\xbe");  // आशा
  EXPECT_EQ(AccountOf("asha").displayName, "\xe0\xa4\x86\xe0\xa4\xb6\xe0\xa4\xbe");
}

TEST_F(LobbyServiceTest, ContestRanksCountTablesResultsAndPrizesAreAnnouncedOnce) {
  RecordingClient asha, bina;
  Enter(asha, "asha");
  Enter(bina, "bina");
  // The client sets "contest_id" itself; the lobby decides whether it names a running contest.
  ASSERT_TRUE(asha->SetUserVariables(
      {netlib::UserVariable::Create("contest_id", protocol::ParamValue::Double(1.0))}));
  // The variable reaches the server some time after the client sets it, so the test pumps until
  // the server's own user object maps to contest 1.
  ASSERT_TRUE(PumpUntil({asha.get()}, [&] {
    auto user = server_->GetZone().FindUserByName("asha");
    return user && service_->ContestFor(*user) == 1;
  }));
  auto binaUser = server_->GetZone().FindUserByName("bina");
  // Bina never set the variable, and 0 stands for no contest.
  EXPECT_EQ(service_->ContestFor(*binaUser), 0);

  const auto a = AccountOf("asha");
  const auto b = AccountOf("bina");
  // Each buys in for 1000. Asha puts 100 into the hand and takes 300, bina puts in 200 and takes
  // nothing, so they end with 1200 and 800 at the table. Those are the very sums cashed out later.
  ASSERT_TRUE(store_->BuyIn(a.id, "t1", 1000).ok);
  ASSERT_TRUE(store_->BuyIn(b.id, "t1", 1000).ok);
  ASSERT_TRUE(store_->SettleHand({"t1", 1, {{a.id, 100, 300, 1}, {b.id, 200, 0, 1}}, 0}).ok);

  auto info = [&](double contest) {
    auto p = Params();
    p->PutDouble("contest_id", contest);
    return Value(Ask(asha, "contests_info", p));
  };
  auto detail = info(1);
  EXPECT_EQ(detail["yourRank"], 1);
  EXPECT_EQ(detail["yourRewards"], 50000);  // what rank 1 would win now
  ASSERT_EQ(detail["ranks"].size(), 2u);
  EXPECT_EQ(detail["ranks"][0]["playerId"], a.id);
  EXPECT_EQ(detail["ranks"][0]["me"], true);
  EXPECT_EQ(detail["ranks"][1]["me"], false);
  EXPECT_EQ(detail["ranks"][1]["rank"], 2);
  EXPECT_TRUE(detail["ranks"][0]["profileUrl"].is_string());
  ASSERT_FALSE(detail["rules"].empty());
  EXPECT_EQ(detail["rules"][0]["rankName"], "1st");
  EXPECT_EQ(detail["rules"][0]["price"], 50000);
  // An unknown contest still gets an answer, with a message in place of the details.
  EXPECT_EQ(info(99)["message"], "No such contest.");

  ASSERT_TRUE(store_->CashOut(a.id, "t1", 1200).ok);
  ASSERT_TRUE(store_->CashOut(b.id, "t1", 800).ok);
  now_ += 8 * 86400;  // the week is over
  // The prize is announced once: the first ask after the end gets the dialog, the next gets
  // silence.
  auto won = Value(Ask(asha, "check_my_contest"));
  EXPECT_TRUE(won["dialogTitle"].is_string());
  EXPECT_NE(won["dialogDescription"].get<std::string>().find("50000"), std::string::npos);
  Send(asha, "check_my_contest");
  EXPECT_TRUE(Silent(asha, "check_my_contest"));
  // Asha has 5000, plus 200 won at the table, plus the first prize. Bina lost 200 and gets 25000
  // for second place without having asked for her result. The difference asked for next counts
  // only the 200 from play, not the prize.
  EXPECT_EQ(Ask(asha, "chips")->GetLong("chips"), 5000 + 200 + 50000);
  EXPECT_EQ(Ask(bina, "chips")->GetLong("chips"), 5000 - 200 + 25000);
  EXPECT_EQ(Ask(asha, "chips_diff")->GetLong("chips_diff"), 200);
  std::ostringstream report;
  EXPECT_TRUE(store_->CheckLedger(report)) << report.str();
}

TEST_F(LobbyServiceTest, DeleteUserNeedsTheOtherAccountsTokenAndMergesItsChips) {
  RecordingClient asha;
  Enter(asha, "asha");
  AccountOf("old-asha");
  // A null proof leaves identityToken out, so the three calls cover no proof, the sender's own
  // token, and the token of the account to be removed.
  auto ask = [&](const char* proof) {
    auto p = Params();
    p->PutUtfString("identityId", "old-asha");
    if (proof) p->PutUtfString("identityToken", proof);
    return Ask(asha, "delete_user", p);
  };
  auto unproven = ask(nullptr);
  ASSERT_TRUE(unproven);
  EXPECT_FALSE(unproven->GetBool("success"));
  EXPECT_FALSE(ask("dev:asha")->GetBool("success"));
  // A refused request must leave both sides alone: the account stays in the store and no identity
  // has been deleted.
  EXPECT_TRUE(store_->FindAccount("old-asha"));
  EXPECT_TRUE(deletedIdentities_.empty());

  auto merged = ask("dev:old-asha");
  ASSERT_TRUE(merged);
  EXPECT_TRUE(merged->GetBool("success"));
  EXPECT_FALSE(store_->FindAccount("old-asha"));
  EXPECT_EQ(deletedIdentities_, std::vector<std::string>{"old-asha"});
  // Both accounts started with 5000, so the merged one holds 10000.
  EXPECT_EQ(Ask(asha, "chips")->GetLong("chips"), 10000);
}

TEST_F(LobbyServiceTest, TipsAndPauseNotices) {
  RecordingClient c;
  Enter(c, "asha");
  auto tip = Ask(c, "send_tips", nullptr, "send_tips_response");
  ASSERT_TRUE(tip);
  EXPECT_TRUE(tip->GetBool("success"));
  EXPECT_EQ(tip->GetUtfString("message"), "Thank you for 10 point tip..");
  auto pushed = Await(c, "chips");  // the new balance follows the answer
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->GetLong("chips"), 4990);
  EXPECT_EQ(AccountOf("asha").balance, 4990);
  // The pause notice carries no token and gets no answer.
  auto pause = Params();
  pause->PutBool("userPause", true);
  // Drops what came before, so that the loop below judges only what follows the notice. Silence
  // can't be waited for, hence the fixed 200 milliseconds.
  c.events.clear();
  ASSERT_TRUE(c->SendExtensionRequest("control.user_pause", pause, c->GetRoomByName("The Lobby")));
  Settle({c.get()}, std::chrono::milliseconds(200));
  for (const auto& e : c.events)
    EXPECT_NE(e.type, ServerEventType::kExtensionResponse) << e.cmd;
  // Everything spent: the tip is refused.
  const auto a = AccountOf("asha");
  // Puts the whole balance on a table. Chips at a table can't be tipped, so even 10 is too much
  // now.
  ASSERT_TRUE(store_->BuyIn(a.id, "t1", a.balance).ok);
  auto broke = Ask(c, "send_tips", nullptr, "send_tips_response");
  ASSERT_TRUE(broke);
  EXPECT_FALSE(broke->GetBool("success"));
}

TEST_F(LobbyServiceTest, BadPayloadsAreAnsweredOrLoggedNeverFatal) {
  RecordingClient c;
  Enter(c, "asha");
  // One object holds the keys of several commands, each with a wrong type, such as text where
  // contest_id should be a double. Commands whose keys aren't in it, such as
  // points_transfer_request, meet missing values instead.
  auto wrongTypes = Params();
  wrongTypes->PutBool("offset-seconds", true);
  wrongTypes->PutUtfString("is-video-seen", "yes");
  wrongTypes->PutUtfString("contest_id", "1");
  wrongTypes->PutDouble("id", 1.5);
  wrongTypes->PutInt("preferenceKey", 3);
  wrongTypes->PutInt("displayName", 3);
  for (const char* command :
       {"fetch_daily_bonus", "video_fetch", "contests_info", "coin_transfer_response", "fetch_preference",
        "change_name", "points_transfer_request", "delete_user", "link_account", "video_seen"}) {
    // Each command gets a fresh copy, so nothing added to one request can reach the next.
    Send(c, command, std::make_shared<protocol::ParamObject>(*wrongTypes));
    Settle({c.get()}, std::chrono::milliseconds(30));
    for (const auto& e : c.events)
      EXPECT_NE(e.type, ServerEventType::kConnectionLost) << command;
  }
  // Still served.
  EXPECT_TRUE(Ask(c, "chips"));
  std::ostringstream report;
  EXPECT_TRUE(store_->CheckLedger(report)) << report.str();
}

// A small limit, so that a quick burst meets it.
class LobbyRateLimitTest : public LobbyFixture {
  // Twelve quick commands against a burst of 5 and a refill of one a second must run into the
  // limit.
  void Configure(LobbyConfig& config) override {
    config.commandBurst = 5;
    config.commandsPerSecond = 1;
  }
};

TEST_F(LobbyRateLimitTest, AFloodingUserIsRefusedWhileOthersAreServed) {
  RecordingClient mallory, asha;
  Enter(mallory, "mallory");
  Enter(asha, "asha");
  constexpr int kSent = 12;
  // Answers left over from entering would otherwise be counted among the twelve.
  mallory.events.clear();
  for (int i = 0; i < kSent; ++i) {
    auto p = Params();
    p->PutUtfString("token", "dev:mallory");
    // Sent without waiting for answers, since waiting would give the allowance time to refill. The
    // token is put in by hand because this goes straight to the client.
    ASSERT_TRUE(mallory->SendExtensionRequest("control.chips", p, mallory->GetRoomByName("The Lobby")));
  }
  auto count = [&](const std::string& name) {
    std::size_t n = 0;
    for (const auto& e : mallory.Of(ServerEventType::kExtensionResponse))
      n += e.cmd == name ? 1 : 0;
    return n;
  };
  // Every command is answered: with the chips, or with a refusal that names it.
  ASSERT_TRUE(
      PumpUntil({mallory.get()}, [&] { return count("chips") + count("too_many_requests") == kSent; }));
  // Only a lower bound is sure: about seven are refused in a fast run, fewer if the allowance
  // refills meanwhile.
  EXPECT_GE(count("too_many_requests"), 1u);
  for (const auto& e : mallory.Of(ServerEventType::kExtensionResponse)) {
    if (e.cmd != "too_many_requests") continue;
    EXPECT_FALSE(e.params->GetBool("success"));
    // The refusal repeats the full name as sent, with its control prefix, while a normal answer
    // comes back as plain chips.
    EXPECT_EQ(e.params->GetUtfString("command"), "control.chips");
    EXPECT_EQ(e.params->GetUtfString("message"), "Too many requests: wait a moment and try again.");
  }
  // A feature with an answer of its own refuses in it, so its button comes back.
  auto p = Params();
  p->PutUtfString("to_username", "asha");
  p->PutInt("points", 10);
  p->PutInt("my_pin", 1234);
  const auto refused = Ask(mallory, "points_transfer_request", p, "points_transfer_response");
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->GetBool("success"));
  EXPECT_EQ(refused->GetUtfString("message"), "Too many requests: wait a moment and try again.");
  // Asha's allowance is her own, so mallory's flood uses up none of it.
  EXPECT_TRUE(Ask(asha, "chips")) << "another user's commands are served";
}

}  // namespace
}  // namespace server::lobby::test
