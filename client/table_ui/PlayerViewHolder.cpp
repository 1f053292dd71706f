/*
 * Keeps one seat's widgets in step with the player bound to it. Awake subscribes the seat to
 * table-wide events, while Link subscribes it to one player's entity and then replays the values
 * that entity already has. For cards, ExpectDeal hides the slots, ShowCards records the revealed
 * faces, and LandCard uncovers a slot with its recorded face or the back; faces_ and inFlight_ let
 * the last two come in either order. Reset clears cards, timer, crown and button but leaves name,
 * picture and hold mark.
 */
#include "client/table_ui/PlayerViewHolder.h"

#include <algorithm>
#include <string>

#include "client/ecs/Contexts.h"
#include "client/services/audio/AudioService.h"
#include "client/table_ui/ChipAmount.h"
#include "client/table_ui/PicturePainter.h"
#include "client/table_ui/TeenPattiConfigs.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/WebClient.h"
#include "platform/engine/WebRequest.h"
#include "platform/netlib/LoggableText.h"

void PlayerViewHolder::Awake() {
  canvasGroup = GetObject().Group();
  if (canvasGroup == nullptr) canvasGroup = &GetObject().AddComponent<engine::CanvasGroup>();
  TeenPattiEntity* listener = Contexts::sharedInstance().teenPatti.CreateEntity();
  listener->AddAnyResetGameListener(this).AddAnyGameOverListener(this);
}

void PlayerViewHolder::OnDestroy() {
  // The completion callbacks capture this, so pending downloads are cancelled before the seat goes
  // away.
  for (const auto& request : downloads_)
    request->Cancel();
  downloads_.clear();
}

// The entity must already have a player id, which is read without a check; name, action, picture
// and hold may still be missing.
void PlayerViewHolder::Link(TeenPattiEntity* entity) {
  isSelf = entity->isPlayerSelf();
  id = entity->playerId().Value;
  entity->AddPlayerLastActionListener(this)
      .AddPlayerPackListener(this)
      .AddPlayerNameListener(this)
      .AddPlayerProfilePicListener(this)
      .AddPlayerHoldListener(this);
  // A new occupant never shows the previous one's face while its own picture loads.
  if (profilePic != nullptr && defaultPicture) profilePic->SetSprite(defaultPicture);
  // Values that arrived before the seat was taken.
  if (entity->hasPlayerName()) OnPlayerName(entity, entity->playerName().value);
  if (entity->hasPlayerLastAction()) OnPlayerLastAction(entity, entity->playerLastAction().value);
  if (entity->hasPlayerProfilePic()) OnPlayerProfilePic(entity, entity->playerProfilePic().value);
  // Zero is passed when there is no hold, which clears a mark left by the previous occupant.
  ShowHold(entity->hasPlayerHold() ? entity->playerHold().value : 0);
}

void PlayerViewHolder::SetPlayer(bool isActive) {
  if (!isActive) {
    Reset();
    // A freed seat waits for nobody; a new hand (Reset alone) keeps the mark.
    ShowHold(0);
  }
  if (canvasGroup != nullptr) canvasGroup->alpha = isActive ? 1.0f : kEmptyAlpha;
}

// Only the opacity changes here, to 0.4 when inactive; unlike SetPlayer(false), cards, timer and
// hold mark stay.
void PlayerViewHolder::SetViewActive(bool isActive) {
  if (canvasGroup != nullptr) canvasGroup->alpha = isActive ? 1.0f : kWaitingAlpha;
}

std::string PlayerViewHolder::ChipsText(long long chips) {
  ChipTextBuffer buffer;
  return std::string(FormatChips(buffer, "₹ ", chips));
}

void PlayerViewHolder::SetPlayerChips(int chips) {
  ChipTextBuffer buffer;
  if (playerChips != nullptr) playerChips->SetText(FormatChips(buffer, "₹ ", chips));
}

void PlayerViewHolder::StartProgress() {
  if (progress == nullptr) return;
  // The former tween is ended before the bar is filled, otherwise it could go on writing the fill
  // of the new turn.
  fill_.Complete();
  progress->fillAmount = 1;
  progress->GetObject().SetActive(true);
  fill_ = GetEngine().GetTweens().Fill(*progress, 0, kTurnSeconds).SetEase(engine::Ease::Linear);
  if (isSelf) {
    // The last half of the local player's turn ticks once a second.
    StopRoutine(timerAlert_);
    // 30 * 0.5 gives 15 ticks: the first sounds 15 seconds into the turn, the last at 29, and the
    // call at 30 finds the count at 0 and ends the chain.
    alertTicks_ = static_cast<int>(kTurnSeconds * 0.5f);
    timerAlert_ = Invoke(kTurnSeconds * 0.5f, [this] { TimerAlertTick(); });
  }
}

void PlayerViewHolder::StopProgress() {
  fill_.Complete();
  if (progress != nullptr) {
    progress->GetObject().SetActive(false);
    progress->fillAmount = 1;
  }
  if (timerAlert_ != 0) {
    StopRoutine(timerAlert_);
    timerAlert_ = 0;
  }
}

void PlayerViewHolder::TimerAlertTick() {
  if (alertTicks_-- <= 0) {
    timerAlert_ = 0;
    return;
  }
  AudioService::Singleton().Play(SoundType::TimerAlert, 0);
  timerAlert_ = Invoke(1, [this] { TimerAlertTick(); });
}

const engine::Sprite* PlayerViewHolder::BackCard() const {
  TeenPattiContext& table = Contexts::sharedInstance().teenPatti;
  if (!table.hasTeenPattiConfigs() || table.teenPattiConfigs().value == nullptr) return nullptr;
  return &table.teenPattiConfigs().value->backCard;
}

// Forgetting the faces matters for cards still in flight: LandCard then shows the back rather than
// an expired face.
void PlayerViewHolder::SetCardsFaceDown() {
  for (engine::Sprite& face : faces_)
    face = {};
  const engine::Sprite* back = BackCard();
  if (back == nullptr) return;
  for (engine::Image* card : cards)
    card->SetSprite(*back);
}

// With two pictured cards given for three slots, slots 0 and 1 take their pictures and slot 2 gets
// the back. A hideAfterSeconds of 0 leaves the faces up.
void PlayerViewHolder::ShowCards(const std::vector<Card>& cardsImages, int hideAfterSeconds) {
  const engine::Sprite* back = BackCard();
  for (std::size_t k = 0; k < cards.size(); ++k) {
    // A card the deck has no picture for (or a short hand) stays face down.
    const bool named = k < cardsImages.size() && cardsImages[k].image;
    if (k < kCardSlots) faces_[k] = named ? cardsImages[k].image : engine::Sprite{};
    if (named) {
      cards[k]->SetSprite(cardsImages[k].image);
    } else if (back != nullptr) {
      cards[k]->SetSprite(*back);
    }
    // A slot in flight has its picture set but stays hidden; LandCard shows it later.
    if (k >= kCardSlots || !inFlight_[k]) cards[k]->GetObject().SetActive(true);
  }
  if (hideAfterSeconds != 0) Invoke(static_cast<float>(hideAfterSeconds), [this] { SetCardsFaceDown(); });
}

void PlayerViewHolder::ExpectDeal() {
  for (std::size_t k = 0; k < cards.size() && k < kCardSlots; ++k) {
    inFlight_[k] = true;
    cards[k]->GetObject().SetActive(false);
  }
}

void PlayerViewHolder::LandCard(std::size_t slot) {
  // The flight flag makes a landing count once: after a reset, a pack or an early landing at game
  // over, a further call finds it false and changes nothing until the next ExpectDeal.
  if (slot >= kCardSlots || slot >= cards.size() || !inFlight_[slot]) return;
  inFlight_[slot] = false;
  engine::Image& card = *cards[slot];
  if (faces_[slot]) {
    card.SetSprite(faces_[slot]);
  } else if (const engine::Sprite* back = BackCard()) {
    card.SetSprite(*back);
  }
  card.GetObject().SetActive(true);
}

void PlayerViewHolder::Reset() {
  for (engine::Image* card : cards)
    card->GetObject().SetActive(false);
  faces_ = {};
  inFlight_ = {};
  StopProgress();
  if (crownImage != nullptr) crownImage->SetActive(false);
  if (seeCardButton != nullptr) seeCardButton->SetActive(false);
}

void PlayerViewHolder::ShowHold(int seconds) {
  if (holdMark == nullptr) return;
  holdMark->SetActive(seconds > 0);
  if (seconds <= 0 || holdSeconds == nullptr) return;
  holdSeconds->SetText(std::to_string(seconds));
}

bool PlayerViewHolder::HoldShown() const {
  return holdMark != nullptr && holdMark->ActiveSelf();
}

void PlayerViewHolder::OnPlayerHold(TeenPattiEntity*, int value) {
  ShowHold(value);
}

void PlayerViewHolder::OnPlayerPack(TeenPattiEntity*) {
  AudioService::Singleton().Play(SoundType::PlayerPack, 0);
  for (engine::Image* card : cards)
    card->GetObject().SetActive(false);
  // A card still flying to a packed hand lands nowhere.
  inFlight_ = {};
  if (seeCardButton != nullptr) seeCardButton->SetActive(false);
}

void PlayerViewHolder::OnPlayerLastAction(TeenPattiEntity*, const std::string& value) {
  if (playerLastAction == nullptr) return;
  // If the label's parent is the seat object itself, it is left alone below, since an empty action
  // would hide the whole seat.
  playerLastAction->SetText(value);
  // The label sits on a plate of its own, shown only while there is an action to read.
  if (engine::Object* plate = playerLastAction->GetObject().Parent();
      plate != nullptr && plate != &GetObject())
    plate->SetActive(!value.empty());
}

void PlayerViewHolder::OnAnyResetGame(TeenPattiEntity*) {
  Reset();
}

void PlayerViewHolder::OnAnyGameOver(TeenPattiEntity*) {
  StopProgress();
  // The deal stops at the result: cards it has not brought yet are there at once.
  for (std::size_t k = 0; k < kCardSlots; ++k)
    LandCard(k);
}

void PlayerViewHolder::OnPlayerName(TeenPattiEntity*, const std::string& value) {
  if (userName != nullptr) userName->SetText(value);
}

void PlayerViewHolder::OnPlayerProfilePic(TeenPattiEntity*, const std::string& value) {
  // Seating replays the address the player already had; its change listener may deliver the same address
  // in that same frame, which is one change, not two.
  if (value.empty()) return;  // no picture of his own: the stand-in stays
  const std::uint64_t frame = GetEngine().Time().frameCount;
  // Both address and frame must match for a call to be dropped; the same address in a later frame
  // is fetched again, which gives a failed download another try.
  if (value == lastPictureUrl_ && frame == lastPictureFrame_) return;
  lastPictureUrl_ = value;
  lastPictureFrame_ = frame;
  // Finished requests are dropped here, on the next picture, so the list does not grow with each
  // change; running ones are kept so that OnDestroy can cancel them.
  std::erase_if(downloads_, [](const auto& r) { return r->Done(); });
  auto request = GetEngine().Web().GetTexture(value);
  request->onDone = [this](engine::WebRequest& r) {
    if (!r.Ok() || !r.GetTexture()) {
      engine::Log::Error("Seat picture {} not loaded: {}", netlib::LoggableText(r.Url()), r.Error());
      return;
    }
    if (profilePic != nullptr)
      profilePic->SetTexture(PicturePainter::Round(GetEngine().GetRenderer().Get(), *r.GetTexture()));
  };
  downloads_.push_back(std::move(request));
}

void PlayerViewHolder::SetSideShowGlow(bool on) {
  if (glowEffect != nullptr) glowEffect->SetActive(on);
}

// The index is the object's place among its parent's children, so reordering the seats renumbers
// them.
int PlayerViewHolder::ViewIndex() const {
  return GetObject().SiblingIndex();
}
