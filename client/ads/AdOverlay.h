#pragma once
#include <memory>
#include <string>

#include "platform/adsdk/AdPresenter.h"
#include "platform/engine/Component.h"
#include "platform/engine/fwd.h"

// One advert on screen: a full-screen overlay above the scene ("AdOverlay", a root of its own made
// last, so it covers everything). It shows the advert's picture and animation, its texts and an "Ad"
// badge; a rewarded video also a progress bar and the seconds left. The close button appears after the
// advert's close delay (at once for a rewarded video, which may be closed early without its reward).
// It reports to the advertising SDK: started on its first frame, completed once the advert has played
// for its duration, clicked for "Learn more", closed when closed or when the scene goes first.
class AdOverlay final : public engine::Component {
 public:
  static AdOverlay& Open(engine::Engine& engine, const platform::ads::LoadedAd& ad,
                         platform::ads::AdPresenter::Session session);

  void Close();
  float Elapsed() const { return elapsed_; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Build(const platform::ads::LoadedAd& ad);
  void Report(std::function<void()>& callback);

  platform::ads::AdPresenter::Session session_;
  bool rewarded_ = false;
  double duration_ = 5.0;
  double closeAfter_ = 0.0;
  double frameSeconds_ = 0.1;
  int frames_ = 1;
  int frameSize_ = 0;
  float elapsed_ = 0.0f;
  bool closed_ = false;
  engine::Image* animation_ = nullptr;
  engine::Image* progress_ = nullptr;
  engine::Label* countdown_ = nullptr;
  engine::Object* closeButton_ = nullptr;
  int shownSeconds_ = -1;
};
