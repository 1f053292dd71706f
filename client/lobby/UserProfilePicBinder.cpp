/*
 * Asks for lobby answers at start and puts the picture named by a "fetch_profile" answer on the
 * assigned image. Such an answer leads through DownloadImage to the shared Download, whose
 * callback sets the texture later. The pending request is held in request_, so that a newer answer
 * or the end of this component can cancel it.
 */
#include "client/lobby/UserProfilePicBinder.h"

#include "client/ecs/Contexts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/WebClient.h"
#include "platform/engine/WebRequest.h"
#include "protocol/ParamObject.h"

void UserProfilePicBinder::Start() {
  Contexts::sharedInstance().network.CreateEntity()->AddAnyObjectVarListener(this);
}

void UserProfilePicBinder::OnDestroy() {
  if (request_) request_->Cancel();
}

void UserProfilePicBinder::OnAnyObjectVar(NetworkEntity* entity, const std::string& key,
                                          const ParamObjectPtr& value) {
  if (key != "fetch_profile") return;
  // Comes after the key check, so entities that carry other answers are left alone.
  entity->isDestroy(true);
  const std::string* url = value ? value->FindUtfString("imageUrl") : nullptr;
  if (url != nullptr && !url->empty()) DownloadImage(*url);
}

void UserProfilePicBinder::DownloadImage(const std::string& url) {
  if (request_) request_->Cancel();
  request_ = Download(GetEngine(), url, imgProfilePic);
}

std::shared_ptr<engine::WebRequest> UserProfilePicBinder::Download(engine::Engine& engine,
                                                                   const std::string& url,
                                                                   engine::Image* target) {
  auto request = engine.Web().GetTexture(url);
  // The callback keeps a bare pointer to the image, which must therefore still exist when the
  // download ends.
  request->onDone = [target](engine::WebRequest& r) {
    if (!r.Ok() || r.Status() >= 400 || !r.GetTexture()) {
      engine::Log::Warning("Picture {} not downloaded: {}", r.Url(),
                           r.Error().empty() ? "HTTP status " + std::to_string(r.Status()) : r.Error());
      return;
    }
    if (target != nullptr) {
      target->SetTexture(r.GetTexture());
      target->color = engine::kWhite;
    }
  };
  return request;
}
