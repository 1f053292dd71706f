/*
 * Puts one advert on screen and reports what happens to it through the callbacks of its session.
 * Open creates the root object, hands over the session and lets Build lay out the widgets; from
 * then on Update drives time, animation, close button and reward progress from elapsed_. Reports
 * of started, clicked and completed go through Report, which empties the callback it runs, so
 * Update may ask again on later frames without repeating one. Close and OnDestroy share closed_,
 * so whichever comes first reports the closing and the other does nothing.
 */
#include "client/ads/AdOverlay.h"

#include <cmath>
#include <span>

#include "client/services/language/LanguageManager.h"
#include "client/services/screens/BackKeyDialog.h"
#include "client/services/screens/ScreenKit.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Renderer.h"

namespace {

constexpr engine::Color kBadge = engine::Color::Rgb(0xf0b000);
constexpr engine::Color kBar = engine::Color::Rgb(0x2a2a2a);
constexpr engine::Color kFrame = engine::Color::Rgb(0x101418);

// Decodes PNG bytes held in a string. A failed decode is logged and gives null, so callers must
// cope with a missing texture.
std::shared_ptr<engine::Texture> Picture(engine::Engine& engine, const std::string& png) {
  std::string error;
  auto texture = engine::Texture::FromMemory(
      engine.GetRenderer().Get(),
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()), &error);
  if (!texture) engine::Log::Warning("advert picture not shown: {}", error);
  return texture;
}

// Replaces the first "{0}": "Reward in {0} s" with 4 becomes "Reward in 4 s". A text without the
// placeholder comes back unchanged.
std::string WithNumber(std::string text, long long value) {
  if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(value));
  return text;
}

}  // namespace

AdOverlay& AdOverlay::Open(engine::Engine& engine, const platform::ads::LoadedAd& ad,
                           platform::ads::AdPresenter::Session session) {
  engine::Object& root = engine.CreateObject("AdOverlay");
  root.transform.Stretch();
  auto& overlay = root.AddComponent<AdOverlay>();
  overlay.session_ = std::move(session);
  overlay.Build(ad);
  return overlay;
}

void AdOverlay::Build(const platform::ads::LoadedAd& ad) {
  engine::Engine& engine = GetEngine();
  engine::Object& root = GetObject();
  rewarded_ = ad.format == "rewarded";
  duration_ = ad.durationSeconds;
  closeAfter_ = ad.closeAfterSeconds;
  frameSeconds_ = ad.frameSeconds;
  frames_ = std::max(1, ad.frames);

  // The shade catches every tap, so nothing of the scene beneath reacts while the advert is up.
  screenkit::Stretched(engine, root, "Shade").AddComponent<engine::Image>().color = kFrame;
  engine::Image& picture = screenkit::Box(engine, root, "Picture", 160, 40, 960, 540, engine::kWhite);
  picture.SetTexture(Picture(engine, ad.picturePng));
  animation_ = &screenkit::Box(engine, root, "Animation", 940, 60, 160, 160, engine::kWhite);
  animation_->raycastTarget = false;
  if (auto strip = Picture(engine, ad.animationPng)) {
    // The strip holds square frames side by side, so its height is also the width of one frame.
    // Without a strip frameSize_ stays 0, which makes Update skip the animation.
    frameSize_ = strip->Height();
    animation_->SetSprite({strip, {0, 0, frameSize_, frameSize_}});
  } else {
    animation_->GetObject().SetActive(false);
  }
  engine::Image& badgeBox = screenkit::Box(engine, root, "AdBadge", 176, 52, 64, 32, kBadge, 6);
  screenkit::LocalText(engine, badgeBox.GetObject(), "Text", 0, 0, 64, 32, "ads_badge", "Ad", 20, kFrame);
  // The advert's texts come from the advert server: shown as they are, never read as markup.
  screenkit::Text(engine, root, "Headline", 160, 600, 960, 50, ad.headline, 34, screenkit::kGold)
      .Block()
      .SetRichText(false);
  screenkit::Text(engine, root, "Body", 160, 648, 960, 36, ad.body, 22, screenkit::kCream)
      .Block()
      .SetRichText(false);

  engine::Button& learn = screenkit::LocalButton(engine, root, "btnLearnMore", 1124, 604, 148, 48,
                                                 "ads_learn_more", "Learn more");
  // Report empties the callback, so a second tap on the button reports nothing more.
  learn.onClick.AddListener([this] { Report(session_.clicked); });

  engine::Button& close =
      screenkit::TextButton(engine, root, "btnClose", 1200, 20, 60, 60, "X", screenkit::kCream);
  close.onClick.AddListener([this] { Close(); });
  closeButton_ = &close.GetObject();
  // With no delay the button is there from the start; otherwise Update switches it on once
  // elapsed_ reaches closeAfter_.
  closeButton_->SetActive(closeAfter_ <= 0.0);
  // The back key closes the advert as the close button does, once that button is there.
  root.AddComponent<BackKeyDialog>().close = [this] {
    if (closeButton_->ActiveSelf()) Close();
  };

  // progress_ and countdown_ stay null for other formats, which is why Update returns before
  // touching them unless rewarded_ is set.
  if (rewarded_) {
    screenkit::Box(engine, root, "ProgressBack", 160, 584, 960, 10, kBar);
    progress_ = &screenkit::Box(engine, root, "Progress", 160, 584, 960, 10, kBadge);
    progress_->fillMethod = engine::FillMethod::Horizontal;
    progress_->fillAmount = 0.0f;
    countdown_ = &screenkit::Text(engine, root, "Countdown", 160, 2, 400, 36, "", 22, screenkit::kCream,
                                  engine::HAlign::Left);
  }
}

void AdOverlay::Report(std::function<void()>& callback) {
  if (closed_ || !callback) return;
  // The callback is moved out and its slot emptied before the call, so a callback that leads back
  // here cannot run twice, and clearing session_ meanwhile does not destroy the function being
  // run.
  auto once = std::move(callback);
  callback = nullptr;
  once();
}

void AdOverlay::Update() {
  if (closed_) return;
  Report(session_.started);
  // Unscaled time keeps the advert running at real speed whatever the time scale of the scene.
  elapsed_ += GetEngine().Time().unscaledDeltaTime;
  if (animation_ != nullptr && frameSize_ > 0) {
    // Whole frames elapsed, wrapped to the strip: at 1.25 s with 0.1 s per frame and 8 frames, 12
    // % 8 gives frame 4, cut out at x = 4 * frameSize_.
    const int frame = static_cast<int>(elapsed_ / frameSeconds_) % frames_;
    animation_->sprite.source = {frame * frameSize_, 0, frameSize_, frameSize_};
  }
  if (!closeButton_->ActiveSelf() && elapsed_ >= closeAfter_) closeButton_->SetActive(true);
  if (!rewarded_) return;
  progress_->fillAmount = static_cast<float>(std::min(1.0, elapsed_ / duration_));
  // Rounded up, so the count reaches 0 only when the duration is over: 1.25 s into a 5 s video the
  // bar stands at 0.25 and the text says 4. The label is rewritten only when this whole number
  // changes.
  const int left = static_cast<int>(std::ceil(duration_ - elapsed_));
  if (left != shownSeconds_) {
    shownSeconds_ = left;
    countdown_->SetText(left > 0
                            ? WithNumber(LanguageManager::GetString("ads_reward_in", "Reward in {0} s"), left)
                            : LanguageManager::GetString("ads_reward_earned", "Reward earned"));
  }
  if (elapsed_ >= duration_) Report(session_.completed);
}

void AdOverlay::Close() {
  if (closed_) return;
  // Taken out first because session_ is cleared below. Setting closed_ before Destroy keeps
  // OnDestroy from reporting a second time, and the callback runs last, from a local that does not
  // depend on this object.
  auto closed = std::move(session_.closed);
  closed_ = true;
  session_ = {};
  GetEngine().Destroy(GetObject());
  if (closed) closed();
}

void AdOverlay::OnDestroy() {
  // The scene went while the advert was up: it counts as closed.
  if (!closed_) {
    closed_ = true;
    auto closed = std::move(session_.closed);
    session_ = {};
    if (closed) closed();
  }
}
