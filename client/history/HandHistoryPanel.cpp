/*
 * Requests a list of played hands and shows it a page at a time, judging the shuffle proof of each
 * hand it draws. Open builds the dialog once, clears the old list and sends the request; the
 * answer arrives later in OnAnyObjectVar, which replaces the list. Show draws the current page
 * from the stored scope, list and page number, and Fill writes one row of it. Views that are null
 * are skipped.
 */
#include "client/history/HandHistoryPanel.h"

#include <ctime>

#include "client/core/AppEngine.h"
#include "client/ecs/Contexts.h"
#include "client/history/ShuffleCheck.h"
#include "client/history/ShuffleVerdicts.h"
#include "client/net/NetworkEntityService.h"
#include "client/net/NetworkExtension.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/ScreenKit.h"
#include "client/table_ui/TableArt.h"
#include "platform/engine/Button.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "protocol/ParamObject.h"
#include "protocol/fairness/ShuffleProof.h"

namespace fair = protocol::fairness;

namespace {

constexpr engine::Color kVerified = engine::Color::Rgb(0x2e9d5b);
constexpr engine::Color kUnchecked = engine::Color::Rgb(0x5b6b63);
constexpr engine::Color kFailed = engine::Color::Rgb(0xd0473c);
constexpr engine::Color kWon = engine::Color::Rgb(0x7fe0a0);
constexpr engine::Color kLost = engine::Color::Rgb(0xf0a090);
constexpr engine::Color kTabOn = engine::Color::Rgb(0xf0b000);
constexpr engine::Color kTabOff = engine::Color::Rgb(0x24483a);

// Takes seconds since the epoch and gives the device's local time. With a four-digit year the text
// is 16 characters and a terminator, which fits the 24 bytes.
std::string LocalTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[24];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &tm);
  return text;
}

// A gain gets an explicit plus, while a loss keeps its own minus and zero stands bare: 250 gives
// +250, -40 gives -40 and 0 gives 0.
std::string Signed(std::int64_t amount) {
  return amount > 0 ? "+" + std::to_string(amount) : std::to_string(amount);
}

}  // namespace

// The tabs call this too, so it also runs while the panel is open: each call goes back to the
// first page with an empty list and a new request.
void HandHistoryPanel::Open(const std::string& scope) {
  // Done once, since a second listener entity would have each answer handled twice.
  if (!built_) {
    built_ = true;
    if (build) build(*this);
    // Answers are listened for from the first request on.
    Contexts::sharedInstance().network.CreateEntity()->AddAnyObjectVarListener(this);
  }
  // Any scope that cannot be asked for here falls back to the player's own hands. The result is
  // kept to match the answer against.
  scope_ = atTable && scope == "table" ? "table" : "player";
  // Cleared before Show, or the other tab's hands would stay on screen until the answer comes.
  hands_.clear();
  page_ = 0;
  if (panel != nullptr) panel->SetActive(true);
  Show();
  // Set after Show, which writes the no-hands text into the same label whenever the list is empty.
  if (empty != nullptr) empty->SetText(LanguageManager::GetString("label_history_loading", "Loading..."));
  auto params = protocol::ParamObject::Create();
  params->PutUtfString("scope", scope_);
  NetworkEntityService::singleton().CreateObjectMessageEntity(
      CommandType::HandHistory, params,
      atTable ? std::nullopt : std::optional<std::string>(NetworkExtension::kLobby));
}

// Hides the panel and no more. The listener stays, so an answer that comes later still fills the
// list, and the next Open clears it.
void HandHistoryPanel::Close() {
  if (panel != nullptr) panel->SetActive(false);
}

void HandHistoryPanel::Turn(int pages) {
  // Pages count from 0. With 9 hands the last is (9 - 1) / 4 = 2; with 8 it is 7 / 4 = 1, so a
  // full page is not followed by a blank one.
  const int last = hands_.empty() ? 0 : (static_cast<int>(hands_.size()) - 1) / kRowsPerPage;
  page_ = std::clamp(page_ + pages, 0, last);
  Show();
}

void HandHistoryPanel::OnAnyObjectVar(NetworkEntity* entity, const std::string& key,
                                      const ParamObjectPtr& value) {
  if (key != "hand_history") return;
  // Marked before the scope check, so that an answer dropped as out of date is cleaned up as well.
  entity->isDestroy(true);
  const std::string* scope = value ? value->FindUtfString("scope") : nullptr;
  if (scope != nullptr && *scope != scope_) return;  // an answer to the other tab, asked before
  const std::string* list = value ? value->FindUtfString("value") : nullptr;
  std::string error;
  // A missing value or list gives an empty list, and so does not leave the loading text standing.
  hands_ = list != nullptr ? HistoryHand::ReadAll(*list, error) : std::vector<HistoryHand>{};
  if (!error.empty()) engine::Log::Warning("hand_history: {}", error);
  page_ = 0;
  warned_ = false;
  // In the lobby too, the hands are judged by what this device kept of them.
  if (ShuffleVerdicts* verdicts = ShuffleVerdicts::Instance()) verdicts->UseSignedInProfile();
  Show();
}

void HandHistoryPanel::Show() {
  if (mineTab != nullptr) mineTab->color = scope_ == "player" ? kTabOn : kTabOff;
  if (tableTab != nullptr) tableTab->color = scope_ == "table" ? kTabOn : kTabOff;
  // Rounded up: 9 hands give (9 + 3) / 4 = 3 pages. An empty list still counts as one page, to
  // read "Page 1 of 1".
  const int pages = hands_.empty() ? 1 : (static_cast<int>(hands_.size()) + kRowsPerPage - 1) / kRowsPerPage;
  for (int r = 0; r < kRowsPerPage; ++r) {
    // The hand's index in the whole list. With 9 hands, page 2 puts hand 8 in row 0; rows 1 to 3
    // would be 9 to 11, past the end, and are hidden.
    const std::size_t at = static_cast<std::size_t>(page_ * kRowsPerPage + r);
    RowView& row = rows[static_cast<std::size_t>(r)];
    if (row.root == nullptr) continue;
    row.root->SetActive(at < hands_.size());
    if (at < hands_.size()) Fill(row, hands_[at]);
  }
  if (empty != nullptr) {
    empty->GetObject().SetActive(hands_.empty());
    empty->SetText(LanguageManager::GetString("label_history_empty", "No hands played yet."));
  }
  if (page != nullptr)
    page->SetText(LanguageManager::Format("label_history_page", "Page {0} of {1}",
                                          {std::to_string(page_ + 1), std::to_string(pages)}));
  if (previous != nullptr) previous->interactable = page_ > 0;
  // page_ counts from 0 but pages is a total, so on the last of 3 pages 2 + 1 < 3 is false and the
  // button goes off.
  if (next != nullptr) next->interactable = page_ + 1 < pages;
}

// Runs for each visible row at every Show, so a proof is judged again whenever its page is drawn.
// Rows are reused for other hands, so what one hand set must be overwritten for the next.
void HandHistoryPanel::Fill(RowView& row, const HistoryHand& hand) {
  if (row.title != nullptr) {
    row.title->SetText(LanguageManager::Format("label_history_hand", "{0} - Hand {1}",
                                               {hand.table, std::to_string(hand.hand)}));
    // A long table name shrinks rather than running into the first seat.
    screenkit::ShrinkToFit(*row.title, 20, 12);
  }
  if (row.time != nullptr) row.time->SetText(LocalTime(hand.at));
  if (row.pot != nullptr)
    row.pot->SetText(LanguageManager::Format("label_history_pot", "Pot {0}", {std::to_string(hand.pot)}));

  // The proof, against what this client saw of the hand and the cards the record says were shown.
  std::map<int, std::vector<fair::CardIndex>> shown;
  for (const auto& seat : hand.seats) {
    // Seats whose cards were not shown are left out of the map altogether.
    if (!seat.cards.empty()) shown[seat.slot] = ShuffleVerdicts::CardNumbers(seat.cards);
  }
  // Starts as failed, so a missing or unreadable proof, or one for another hand, cannot pass:
  // Judge alone can change the mark.
  ShuffleVerdicts::Mark mark = ShuffleVerdicts::Mark::Failed;
  std::string why = "the hand has no proof";
  std::string error;
  // The proof is still in scope in the else branch, which tells a readable proof with the wrong
  // hand number from none at all.
  if (const auto proof = fair::ShuffleProof::FromJson(hand.proof, error); proof && proof->hand == hand.hand) {
    if (ShuffleVerdicts* verdicts = ShuffleVerdicts::Instance())
      mark = verdicts->Judge(hand.table, *proof, shown, &why);
  } else if (proof) {
    why = "the proof is for another hand";
  }
  if (mark == ShuffleVerdicts::Mark::Failed && !warned_) {
    warned_ = true;  // one warning per answer, however many pages are turned
    ShuffleCheck::Warn(hand.hand, why);
  }
  if (row.mark != nullptr)
    row.mark->color = mark == ShuffleVerdicts::Mark::Verified ? kVerified
                      : mark == ShuffleVerdicts::Mark::Failed ? kFailed
                                                              : kUnchecked;
  if (row.markText != nullptr) {
    row.markText->SetText(mark == ShuffleVerdicts::Mark::Verified
                              ? LanguageManager::GetString("label_history_verified", "Verified")
                          : mark == ShuffleVerdicts::Mark::Failed
                              ? LanguageManager::GetString("label_history_failed", "Not verified!")
                              : LanguageManager::GetString("label_history_unchecked", "Unchecked"));
  }

  engine::Engine* engine = AppEngine::Get();
  // Without an engine there is no deck to draw from: no faces are looked up and the images keep
  // the sprites they have.
  TableArt* art = engine != nullptr ? &TableArt::Of(*engine) : nullptr;
  for (int s = 0; s < kSeats; ++s) {
    SeatView& view = row.seats[static_cast<std::size_t>(s)];
    if (view.root == nullptr) continue;
    const bool used = s < static_cast<int>(hand.seats.size());
    view.root->SetActive(used);
    if (!used) continue;
    const HistoryHand::Seat& seat = hand.seats[static_cast<std::size_t>(s)];
    // The view goes by the seat's place in the record, but the winner is looked up by slot, and
    // the two need not be equal.
    const bool won = hand.Won(seat.slot);
    if (view.name != nullptr) {
      view.name->SetText(seat.you ? LanguageManager::GetString("label_history_you", "You") : seat.name);
      view.name->Block().SetColor(won ? screenkit::kGold : screenkit::kCream);
    }
    if (view.net != nullptr) {
      // A seat that paid 50 and won 120 shows +70.
      const std::int64_t net = seat.won - seat.paid;
      view.net->SetText(seat.packed
                            ? Signed(net) + " " + LanguageManager::GetString("label_history_packed", "packed")
                            : Signed(net));
      view.net->Block().SetColor(net > 0 ? kWon : kLost);
    }
    const std::vector<Card> cards =
        art != nullptr && !seat.cards.empty() ? art->deck.GetCards(seat.cards) : std::vector<Card>{};
    for (int c = 0; c < kCards; ++c) {
      engine::Image* image = view.cards[static_cast<std::size_t>(c)];
      if (image == nullptr) continue;
      // A seat with no shown cards has an empty list, so all its images take the back.
      const bool face = c < static_cast<int>(cards.size());
      if (art != nullptr) image->SetSprite(face ? cards[static_cast<std::size_t>(c)].image : art->back);
      // Cards never shown stay face down, and a packed hand's are dimmed.
      image->color = face ? engine::kWhite : engine::Color::Rgb(0xffffff, seat.packed ? 110 : 200);
    }
  }
}
