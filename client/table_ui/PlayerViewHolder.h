#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "client/table/Card.h"
#include "client/table/ISeatView.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Texture.h"
#include "platform/engine/Tweens.h"

namespace engine {
class CanvasGroup;
class Image;
class Label;
class Object;
class WebRequest;
}  // namespace engine

// One seat of the table. Bound to one player at a time by the seating systems, it shows the player's
// name, picture, chips, last action, turn timer and cards; it is never destroyed during the scene and is
// reused by whoever sits there next.
class PlayerViewHolder final : public engine::Component,
                               public ISeatView,
                               public IPlayerPackListener,
                               public IPlayerLastActionListener,
                               public IAnyResetGameListener,
                               public IAnyGameOverListener,
                               public IPlayerNameListener,
                               public IPlayerProfilePicListener,
                               public IPlayerHoldListener {
 public:
  static constexpr float kTurnSeconds = 30;
  static constexpr float kEmptyAlpha = 0;
  static constexpr float kWaitingAlpha = 0.4f;
  static constexpr std::size_t kCardSlots = 3;

  engine::Label* userName = nullptr;
  engine::Label* playerLastAction = nullptr;
  engine::Label* playerChips = nullptr;
  engine::Image* progress = nullptr;
  std::vector<engine::Image*> cards;  // the three card slots in dealing order
  engine::Image* profilePic = nullptr;
  engine::Object* seeCardButton = nullptr;
  engine::Object* crownImage = nullptr;
  engine::Object* winningParticles = nullptr;
  engine::Object* glowEffect = nullptr;
  engine::CanvasGroup* canvasGroup = nullptr;
  // Over the picture while the server holds the seat of a player whose connection broke: the picture
  // dimmed, "Reconnecting…" and the seconds left of the hold.
  engine::Object* holdMark = nullptr;
  engine::Label* holdSeconds = nullptr;
  std::string id;
  bool isSelf = false;
  // Shown until the player's own picture arrives, and kept when it cannot be fetched.
  engine::Sprite defaultPicture;

  // The seat view a PlayerView or Slots component holds: every seat view is one of these.
  static PlayerViewHolder* Of(ISeatView* view) { return static_cast<PlayerViewHolder*>(view); }

  void Link(TeenPattiEntity* entity) override;
  void SetPlayer(bool isActive) override;
  void SetViewActive(bool isActive) override;
  void SetPlayerChips(int chips) override;
  void StartProgress() override;
  void StopProgress() override;
  // Faces the server revealed; a slot whose dealt card is still flying shows its face when the card lands.
  void ShowCards(const std::vector<Card>& cardsImages, int hideAfterSeconds) override;
  void SetSideShowGlow(bool on) override;
  int ViewIndex() const override;
  // A deal begins: every slot stays hidden until its card lands.
  void ExpectDeal();
  // The dealt card of `slot` has landed: the slot shows the face the server revealed, or the back.
  void LandCard(std::size_t slot);
  void Reset();
  // The seconds left of the player's hold; 0 hides the mark.
  void ShowHold(int seconds);
  bool HoldShown() const;
  const std::string& GetId() const { return id; }
  bool TimerAlertRunning() const { return timerAlert_ != 0; }

  void OnPlayerPack(TeenPattiEntity* entity) override;
  void OnPlayerLastAction(TeenPattiEntity* entity, const std::string& value) override;
  void OnAnyResetGame(TeenPattiEntity* entity) override;
  void OnAnyGameOver(TeenPattiEntity* entity) override;
  void OnPlayerName(TeenPattiEntity* entity, const std::string& value) override;
  void OnPlayerProfilePic(TeenPattiEntity* entity, const std::string& value) override;
  void OnPlayerHold(TeenPattiEntity* entity, int value) override;

  // "₹ 1,234,567": grouped in thousands, no decimals.
  static std::string ChipsText(long long chips);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void TimerAlertTick();
  void SetCardsFaceDown();
  const engine::Sprite* BackCard() const;

  engine::Tween fill_;
  engine::RoutineHandle timerAlert_ = 0;
  int alertTicks_ = 0;
  // Per slot: the face the server revealed (none while face down), and whether its dealt card is flying.
  std::array<engine::Sprite, kCardSlots> faces_;
  std::array<bool, kCardSlots> inFlight_{};
  std::vector<std::shared_ptr<engine::WebRequest>> downloads_;
  std::string lastPictureUrl_;
  std::uint64_t lastPictureFrame_ = 0;
};
