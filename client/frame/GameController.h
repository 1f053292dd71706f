#pragma once
#include "client/ecs/ComponentTypes.h"
#include "client/ecs/Refs.h"
#include "client/frame/Pipelines.h"
#include "client/frame/SceneController.h"

class Services;

// The table scene's controller. The scene builder sets its references before the first frame.
class GameController final : public SceneController<TeenPattiSystems> {
 public:
  using SceneController::StartAudio;
  GameController();

  Services& services;
  SeatViewList slots;  // five seat views; index 0 is the local player's seat
  engine::Object* cardSpawnPosition = nullptr;
  TeenPattiConfigs* configs = nullptr;
  Cards* cards = nullptr;
  BetPanelHandler* betPanel = nullptr;
  SideShowPanel* sideShowPanel = nullptr;
  engine::Label* potAmount = nullptr;
  Refs refs;

 protected:
  void Start() override;
  void OnApplicationPause(bool paused) override;
};
