/*
 * Polls the current table room's variables once per frame and turns changes in them into witness
 * data, proof checks and verdicts. Update remembers the last commitment, proof and openings texts,
 * so a value is handled when it changes and not on each frame. Within a frame the commitment and
 * the shown cards are noted before a proof is checked, because the check reads the witness they
 * fill. Openings and proof may arrive in either order; CheckOwn waits until both belong to the
 * same table and hand.
 */
#include "client/history/ShuffleCheck.h"

#include <random>
#include <vector>

#include "client/history/ShuffleVerdicts.h"
#include "client/net/LoginConnectionService.h"
#include "client/net/NetworkEntityService.h"
#include "client/net/NetworkExtension.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Log.h"
#include "platform/netlib/Room.h"
#include "platform/netlib/RoomVariable.h"
#include "platform/netlib/ServerClient.h"
#include "platform/netlib/User.h"
#include "platform/netlib/UserVariable.h"
#include "protocol/ParamObject.h"
#include "protocol/fairness/HexBytes.h"

namespace fair = protocol::fairness;

namespace {

// Null means the variable is absent or not a string; an empty string still gives a pointer. The
// pointer leads into the variable's own value, so callers use it at once and copy what they keep.
template <class Holder>
const std::string* TextOf(const Holder& holder, std::string_view name) {
  const auto v = holder.GetVariable(name);
  return v && v->Type() == protocol::ValueType::kUtfString ? &v->GetStringValue() : nullptr;
}

bool FlagOf(const netlib::User& user, std::string_view name) {
  const auto v = user.GetVariable(name);
  return v && v->Type() == protocol::ValueType::kBool && v->GetBoolValue();
}

int IntOf(const netlib::User& user, std::string_view name, int fallback) {
  const auto v = user.GetVariable(name);
  return v && v->Type() == protocol::ValueType::kInt ? v->GetIntValue() : fallback;
}

}  // namespace

void ShuffleCheck::Warn(std::int64_t hand, const std::string& reason) {
  engine::Log::Error("The shuffle of hand {} could not be verified: {}", hand, reason);
  if (Toast::Instance != nullptr) {
    std::string text = LanguageManager::GetString("msg_shuffle_not_verified",
                                                  "Warning: the shuffle of hand {0} could not be verified.");
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(hand));
    Toast::Instance->ShowError(text);
  }
}

void ShuffleCheck::Update() {
  const auto& client = LoginConnectionService::singleton().client;
  const auto room = client ? client->LastJoinedRoom() : nullptr;
  if (!room || room->Name() == NetworkExtension::kLobby) return;
  ShuffleVerdicts* verdicts = ShuffleVerdicts::Instance();
  if (verdicts == nullptr) return;
  // Must come before anything is noted: it selects whose hands the steps below read and change.
  verdicts->UseSignedInProfile();
  const std::string& table = room->Name();
  const auto me = client->MySelf();
  const int mySlot = me ? IntOf(*me, "slot", -1) : -1;
  const std::string* state = TextOf(*room, "gameState");
  // The hand id travels as a double; a missing or differently typed value becomes 0, which keeps
  // NoteShown from running.
  const auto handVar = room->GetVariable("handId");
  const auto hand = handVar && handVar->Type() == protocol::ValueType::kDouble
                        ? static_cast<std::int64_t>(handVar->GetDoubleValue())
                        : std::int64_t{0};

  if (const std::string* commit = TextOf(*room, "deckCommit"); commit && *commit != lastCommit_) {
    lastCommit_ = *commit;
    // Outside CountDown the countdown is 0, below kContributionLead, so OnCommit notes the
    // commitment but sends no contribution.
    const auto time = room->GetVariable("time");
    const int countdown = state && *state == "CountDown" && time && time->Type() == protocol::ValueType::kInt
                              ? time->GetIntValue()
                              : 0;
    OnCommit(table, *commit, countdown, mySlot);
  }
  // A showdown shows the hands still in play to everyone, and those are what the proof must open. What a
  // player saw alone (his own cards, a side show) is not opened, so it is not noted either.
  if (hand > 0 && state && *state == "Result" && hand != shownNoted_) NoteShown(table, hand, *room);
  if (const std::string* proof = TextOf(*room, "deckProof"); proof && *proof != lastProof_) {
    // Remembered before it is read, so a text that cannot be parsed is logged once and not on
    // every frame. An empty text is remembered too, so the proof that follows it counts as a
    // change.
    lastProof_ = *proof;
    if (!proof->empty()) OnProof(table, *proof);
  }
  if (const std::string* openings = me ? TextOf(*me, "deckOpenings") : nullptr;
      openings && *openings != lastOpenings_) {
    lastOpenings_ = *openings;
    std::string error;
    auto read = fair::SeatOpenings::FromJson(*openings, error);
    if (!read) {
      engine::Log::Warning("The openings of this player's cards cannot be read: {}", error);
    } else {
      // The cards the table showed him are this hand's while its result stands.
      const std::string* cards = TextOf(*me, "cards");
      // Once the table has moved to another hand or left Result, his "cards" variable may no
      // longer belong to these openings, so an empty list is kept instead.
      const bool current = read->hand == hand && state != nullptr && *state == "Result";
      own_ = Own{table, std::move(*read), mySlot,
                 current && cards != nullptr ? ShuffleVerdicts::CardNumbers(*cards)
                                             : std::vector<fair::CardIndex>{}};
    }
  }
  CheckOwn();
  verdicts->Flush();
}

void ShuffleCheck::CheckOwn() {
  if (!own_ || !proof_ || proofTable_ != own_->table || proof_->hand != own_->openings.hand) return;
  ShuffleVerdicts* verdicts = ShuffleVerdicts::Instance();
  if (verdicts == nullptr) return;
  // Moved out and reset, so each set of openings is judged once. The returns above come earlier
  // and leave it waiting for a later frame.
  const Own own = std::move(*own_);
  own_.reset();
  auto verdict = own.openings.seat != own.slot
                     ? fair::ProofVerdict{false, "the openings are for another seat than the player's"}
                     : fair::ProofCheck::CheckSeat(*proof_, own.openings, own.seen);
  verdicts->SetOwnVerdict(own.table, own.openings.hand, verdict);
  if (!verdict.ok) {
    Warn(own.openings.hand, verdict.reason);
  } else {
    engine::Log::Info("The player's own cards of hand {} at {} are verified", own.openings.hand, own.table);
  }
}

// Runs on each frame of the result until shownNoted_ takes the hand's id. It counts first and
// stores second, so a half-arrived showdown leaves the witness untouched: with three contenders
// and the cards of two, it returns and tries again next frame.
void ShuffleCheck::NoteShown(const std::string& table, std::int64_t hand, const netlib::Room& room) {
  int contenders = 0;
  int shown = 0;
  for (const auto& user : room.GetUserList()) {
    if (!user || !FlagOf(*user, "isActive") || FlagOf(*user, "isPacked")) continue;
    ++contenders;
    const std::string* cards = TextOf(*user, "cards");
    shown += cards != nullptr && !cards->empty() ? 1 : 0;
  }
  // One player left: he won without a show, and nobody's cards were shown. Otherwise wait for every
  // contender's cards, then note them once.
  if (contenders < 2) {
    shownNoted_ = hand;
    return;
  }
  if (shown < contenders) return;
  ShuffleVerdicts* verdicts = ShuffleVerdicts::Instance();
  if (verdicts == nullptr) return;
  auto& witness = verdicts->WitnessFor(table, hand);
  for (const auto& user : room.GetUserList()) {
    if (!user || !FlagOf(*user, "isActive") || FlagOf(*user, "isPacked")) continue;
    const int slot = IntOf(*user, "slot", -1);
    // TextOf gives no null here, since the first pass found cards for each contender under the
    // same filter. Text that names no card stores an empty list.
    if (slot >= 0) witness.cards[slot] = ShuffleVerdicts::CardNumbers(*TextOf(*user, "cards"));
  }
  shownNoted_ = hand;
}

void ShuffleCheck::OnCommit(const std::string& table, const std::string& text, int countdown, int mySlot) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) {
    engine::Log::Warning("The table's deck commitment is not \"hand:hash\"; ignored");
    return;
  }
  std::int64_t hand = 0;
  try {
    hand = std::stoll(text.substr(0, colon));
  } catch (const std::exception&) {
    engine::Log::Warning("The table's deck commitment names no hand; ignored");
    return;
  }
  ShuffleVerdicts* verdicts = ShuffleVerdicts::Instance();
  if (verdicts == nullptr) return;
  auto& witness = verdicts->WitnessFor(table, hand);
  // A new commitment starts the hand's witness afresh, dropping a contribution or cards noted
  // under an earlier one.
  witness = {};
  witness.commitment = text.substr(colon + 1);
  // With a lead of 2, a countdown of 2 still sends and 1 does not. A player without a slot has -1
  // and sends nothing.
  if (!contribute || mySlot < 0 || countdown < kContributionLead) return;
  std::random_device device;
  fair::Bytes bytes(kContributionBytes);
  for (auto& b : bytes)
    b = static_cast<std::uint8_t>(device() & 0xff);
  const std::string hex = fair::HexBytes::Encode(bytes);
  // The witness keeps the same hex text that is sent, with the seat, so the proof can later be
  // checked against it.
  witness.contribution = std::pair{mySlot, hex};
  auto params = protocol::ParamObject::Create();
  params->PutUtfString("value", hex);
  NetworkEntityService::singleton().CreateObjectMessageEntity(CommandType::ShuffleSeed, params);
}

void ShuffleCheck::OnProof(const std::string& table, const std::string& text) {
  ShuffleVerdicts* verdicts = ShuffleVerdicts::Instance();
  if (verdicts == nullptr) return;
  std::string error;
  const auto proof = fair::ShuffleProof::FromJson(text, error);
  if (!proof) {
    engine::Log::Warning("The table's shuffle proof cannot be read: {}", error);
    return;
  }
  proofTable_ = table;
  proof_ = *proof;
  fair::ProofWitness witness;
  // Works on a copy, and FindWitness adds no entry: a hand without a witness is checked against an
  // empty one. SetVerdict then creates the entry if there is none.
  if (const auto* seen = verdicts->FindWitness(table, proof->hand)) witness = *seen;
  const auto verdict = fair::ProofCheck::Check(*proof, witness);
  verdicts->SetVerdict(table, proof->hand, verdict);
  if (!verdict.ok) {
    Warn(proof->hand, verdict.reason);
  } else {
    engine::Log::Info("The shuffle of hand {} at {} is verified{}", proof->hand, table,
                      witness.commitment ? "" : " (its commitment came before this player)");
  }
}
