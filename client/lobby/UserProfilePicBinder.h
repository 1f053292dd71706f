#pragma once
#include <memory>
#include <string>

#include "client/ecs/NetworkContext.h"
#include "platform/engine/Component.h"

namespace engine {
class Image;
class WebRequest;
}  // namespace engine

// The player's picture from each "fetch_profile" answer's "imageUrl"; a failed download is logged and
// leaves the picture as it was.
class UserProfilePicBinder final : public engine::Component, public IAnyObjectVarListener {
 public:
  engine::Image* imgProfilePic = nullptr;

  void OnAnyObjectVar(NetworkEntity* entity, const std::string& key, const ParamObjectPtr& value) override;
  void DownloadImage(const std::string& url);

  // The same download for any picture of the lobby (profile, ranking rows).
  static std::shared_ptr<engine::WebRequest> Download(engine::Engine& engine, const std::string& url,
                                                      engine::Image* target);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<engine::WebRequest> request_;
};
