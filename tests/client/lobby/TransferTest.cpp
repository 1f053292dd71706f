// Chip transfers between two players through the real server: the form, the pending list on both sides,
// and who may answer a request.
#include <gtest/gtest.h>

#include "client/lobby/PendingRequestItemView.h"
#include "platform/engine/Button.h"
#include "tests/client/lobby/LobbyFixture.h"
#include "tests/support/LogCapture.h"

namespace lobbytest {
namespace {

// Container whose children are the request rows. Rows are named from zero while the number a
// player reads starts at one, so Row0 shows "1".
constexpr const char* kList = "Canvas/PendingRequests/Panel/List/Viewport/Container";

class TransferTest : public LobbyFixture {
 protected:
  // The fixture's own client is asha, seen as the sender in the tests below. Bina joins afterwards
  // as a second player who talks to the same server through Ask(), so each test can look at a
  // request from both ends.
  void SetUp() override {
    LobbyFixture::SetUp();
    CloseDailyBonus();
    bina = Enter("bina");
  }
  void Fill(const std::string& user, const std::string& pin, const std::string& points) {
    Type("Canvas/SendPoints/Panel/InputUserId", user);
    Type("Canvas/SendPoints/Panel/InputPin", pin);
    Type("Canvas/SendPoints/Panel/InputPoints", points);
  }
  engine::Button& SendButton() {
    return *Find("Canvas/SendPoints/Panel/ButtonSend")->GetComponent<engine::Button>();
  }
  // Asks the server for the pending list as the given player, so the tests compare the server's
  // state and not what a panel happens to show. The result is null when no answer came or the
  // answer has no "list".
  std::shared_ptr<protocol::ParamArray> ListOf(Player& p) {
    auto reply = Ask(p, "coin_transfer_req", protocol::ParamObject::Create(), "coin_transfer_req");
    return reply ? reply->FindParamArray("list") : nullptr;
  }
  // Bina files a request for `amount` chips to asha and returns its id.
  std::int64_t BinaSends(std::int32_t amount) {
    // Goes straight to the protocol instead of through the form, because the form on screen
    // belongs to asha. The name is in upper case, as the form would send it.
    auto params = protocol::ParamObject::Create();
    params->PutUtfString("to_username", "ASHA");
    params->PutInt("points", amount);
    params->PutInt("my_pin", 4321);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and can't be
    // used in a function that returns an id.
    auto reply = Ask(*bina, "points_transfer_request", params, "points_transfer_response");
    EXPECT_TRUE(reply && reply->GetBool("success")) << (reply ? reply->ToString() : "no answer");
    auto list = ListOf(*bina);
    // The newest request is taken to be the last entry: after sending 300 and then 200, the second
    // call reads index 1. Zero stands for an empty or missing list, which is why the caller checks
    // the id against 0.
    return list && list->Size() > 0 ? list->GetParamObject(list->Size() - 1)->GetLong("id") : 0;
  }
  // A row already marked for destruction can still be found by its path, so it counts as gone here
  // and yields null, the same as a row that doesn't exist.
  PendingRequestItemView* RowView(int i) {
    engine::Object* row = Find(std::string(kList) + "/Row" + std::to_string(i));
    return row && !row->PendingDestroy() ? row->GetComponent<PendingRequestItemView>() : nullptr;
  }
  // Leaves out children marked for destruction, or a list that has just been emptied would still
  // seem to hold its old rows.
  int Rows() {
    int n = 0;
    for (engine::Object* child : Find(kList)->Children())
      n += child->PendingDestroy() ? 0 : 1;
    return n;
  }
  // The rows appear only after the panel is up, hence the wait for the count. A failed ASSERT
  // leaves just this helper and the calling test runs on, so a test that needs a row has to check
  // it itself.
  void OpenList(int rows) {
    Tap("Canvas/Actions/btnRequests");
    ASSERT_TRUE(Shown("Canvas/PendingRequests/Panel"));
    ASSERT_TRUE(Until([&] { return Rows() == rows; })) << Rows();
  }
  std::unique_ptr<Player> bina;
};

TEST_F(TransferTest, TheFormNamesTheFirstMissingInputAndSendsNothingUnreadable) {
  Tap("Canvas/Actions/btnSendPoints");
  struct Case {
    const char* user;
    const char* pin;
    const char* points;
    const char* toast;  // "": none
  };
  // Each case leaves one more field filled, which fixes the order of the checks: user id, then
  // pin, then points. With all three empty only the user id is asked for.
  const Case cases[] = {
      {"", "", "", "<font=NotoSans>Enter user id.."},
      {"", "1234", "500", "<font=NotoSans>Enter user id.."},
      {"bina", "", "", "<font=NotoSans>Enter pin.."},
      {"bina", "1234", "", "<font=NotoSans>Enter points.."},
      {"bina", "1234", "99999999999", ""},  // beyond 32 bits: only the log tells
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.pin + "/" + c.points);
    // A toast left over from the previous case would otherwise count as this one's.
    Toast::Instance->Hide();
    // Created anew for each case, so a matching log line can only come from this tap.
    testsupport::LogCapture log;
    Fill(c.user, c.pin, c.points);
    Tap("Canvas/SendPoints/Panel/ButtonSend");
    EXPECT_EQ(ToastShown(), c.toast[0] != '\0');
    if (c.toast[0] != '\0')
      EXPECT_EQ(ToastText(), c.toast);
    else
      EXPECT_TRUE(log.Contains("are not a whole number"));
    // The button is disabled while a request is on its way, so an enabled one right after the tap
    // shows that none was started.
    EXPECT_TRUE(SendButton().interactable) << "nothing went out";
    EXPECT_TRUE(Shown("Canvas/SendPoints/Panel")) << "the form keeps its content";
  }
  Settle();
  // One look at the server covers all five cases: a request sent by any of them would be in bina's
  // list.
  EXPECT_EQ(ListOf(*bina)->Size(), 0u);
}

TEST_F(TransferTest, ASentRequestWaitsOnBothSidesAndOnlyItsSenderCancelsIt) {
  Tap("Canvas/Actions/btnSendPoints");
  Fill("bina", "1234", "500");  // typed in lower case, sent upper-cased
  Tap("Canvas/SendPoints/Panel/ButtonSend");
  EXPECT_FALSE(SendButton().interactable) << "until the answer";
  ASSERT_TRUE(Until([&] { return !Shown("Canvas/SendPoints/Panel"); }));
  EXPECT_TRUE(SendButton().interactable);
  EXPECT_TRUE(ToastShown());
  EXPECT_EQ(TextAt("Canvas/SendPoints/Panel/InputUserId"), "") << "closing clears the form";

  // Read as bina, to prove that the request reached the receiver's side and not only asha's own
  // panel.
  auto binas = ListOf(*bina);
  ASSERT_EQ(binas->Size(), 1u);
  const auto request = binas->GetParamObject(0);
  EXPECT_EQ(request->GetUtfString("sender"), "asha");
  EXPECT_EQ(request->GetDouble("amount"), 500);

  OpenList(1);
  EXPECT_FALSE(Shown("Canvas/PendingRequests/Panel/List/EmptyNote"));
  PendingRequestItemView* row = RowView(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(TextAt(std::string(kList) + "/Row0/TextIndex"), "1");
  EXPECT_EQ(TextAt(std::string(kList) + "/Row0/TextMessage"),
            "<font=NotoSans>Your requect for 500 chips transfer to bina is pending");
  // Which buttons a row shows depends on the player's role: the sender gets only Cancel, the
  // receiver gets Accept and Reject.
  EXPECT_TRUE(Shown(std::string(kList) + "/Row0/ButtonCancel"));
  EXPECT_FALSE(Shown(std::string(kList) + "/Row0/ButtonAccept"));
  EXPECT_FALSE(Shown(std::string(kList) + "/Row0/ButtonReject"));

  // The receiver cannot cancel what the sender filed.
  auto answer = protocol::ParamObject::Create();
  answer->PutLong("id", request->GetLong("id"));
  answer->PutUtfString("response_type", "cancel");
  auto refused = Ask(*bina, "coin_transfer_response", answer, "coin_transfer_response");
  ASSERT_NE(refused, nullptr);
  EXPECT_FALSE(refused->GetBool("success"));

  // Works only if bina's refused attempt left the request pending, so this also proves that the
  // refusal changed nothing.
  Tap(std::string(kList) + "/Row0/ButtonCancel");
  ASSERT_TRUE(Until([&] { return !Shown("Canvas/PendingRequests/Panel"); }));
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(ListOf(*bina)->Size(), 0u);
}

TEST_F(TransferTest, AnIncomingRequestIsAnsweredByItsReceiverAndAFailedAnswerReenablesOnlyItsRow) {
  const std::int64_t first = BinaSends(300);
  const std::int64_t second = BinaSends(200);
  ASSERT_NE(first, 0);
  OpenList(2);
  EXPECT_EQ(TextAt("Canvas/TopBar/btnPending/Badge"), "2") << "requests waiting for asha's answer";
  EXPECT_EQ(TextAt(std::string(kList) + "/Row0/TextMessage"),
            "<font=NotoSans>bina want to send you 300 chips");
  EXPECT_TRUE(Shown(std::string(kList) + "/Row0/ButtonAccept"));
  EXPECT_TRUE(Shown(std::string(kList) + "/Row0/ButtonReject"));
  EXPECT_FALSE(Shown(std::string(kList) + "/Row0/ButtonCancel"));

  // Bina withdraws the first one before asha answers it: asha's accept fails and only that row wakes up.
  auto cancel = protocol::ParamObject::Create();
  // Asha's open panel still shows this request as Row0 after the withdrawal, which lets her accept
  // something the server no longer has.
  cancel->PutLong("id", first);
  cancel->PutUtfString("response_type", "cancel");
  ASSERT_TRUE(Ask(*bina, "coin_transfer_response", cancel, "coin_transfer_response")->GetBool("success"));
  // Row1 is switched off by hand as a marker. If the failed answer woke every row, its accept
  // button would be enabled again and the check on Row1 below would fail.
  RowView(1)->SetAnswerable(false);
  Tap(std::string(kList) + "/Row0/ButtonAccept");
  auto* accept = Find(std::string(kList) + "/Row0/ButtonAccept")->GetComponent<engine::Button>();
  EXPECT_FALSE(accept->interactable);
  // The tap disabled the button, so seeing it enabled again means that the failed answer has
  // arrived and was handled.
  ASSERT_TRUE(Until([&] { return accept->interactable; }));
  EXPECT_TRUE(ToastShown());
  EXPECT_TRUE(Shown("Canvas/PendingRequests/Panel"));
  EXPECT_FALSE(Find(std::string(kList) + "/Row1/ButtonAccept")->GetComponent<engine::Button>()->interactable);

  // The second one asha accepts: the chips arrive, the row goes and the list closes.
  RowView(1)->SetAnswerable(true);
  Tap(std::string(kList) + "/Row1/ButtonAccept");
  ASSERT_TRUE(Until([&] { return !Shown("Canvas/PendingRequests/Panel"); }));
  // 5,100 chips, the balance the rejection test sees unchanged, plus the accepted 200. The
  // withdrawn 300 must not be in it.
  EXPECT_TRUE(Until([&] { return TextAt("Canvas/TopBar/ChipsBox/Chips") == "5,300"; }))
      << TextAt("Canvas/TopBar/ChipsBox/Chips");
  EXPECT_EQ(ListOf(*bina)->Size(), 0u);
  (void)second;
}

TEST_F(TransferTest, ARejectedRequestLeavesBothBalances) {
  BinaSends(250);
  OpenList(1);
  Tap(std::string(kList) + "/Row0/ButtonReject");
  ASSERT_TRUE(Until([&] { return !Shown("Canvas/PendingRequests/Panel"); }));
  // No change is expected, so there is nothing to wait for with Until. The balance is read once
  // things have settled, when a wrongly credited 250 would show as 5,350.
  Settle();
  EXPECT_EQ(TextAt("Canvas/TopBar/ChipsBox/Chips"), "5,100");
  EXPECT_EQ(ListOf(*bina)->Size(), 0u);
  OpenList(0);  // an empty list leaves the panel open with no rows
  EXPECT_TRUE(Shown("Canvas/PendingRequests/Panel"));
  // Zero rows can be true before the server's answer is in, so OpenList(0) may return early and
  // the note needs a wait of its own.
  EXPECT_TRUE(Until([&] { return Shown("Canvas/PendingRequests/Panel/List/EmptyNote"); }));
}

}  // namespace
}  // namespace lobbytest
