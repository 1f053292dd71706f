#pragma once
// The table scene's screen references that are not components of their own, copied whole into
// the TeenPattiRefs component when the table scene starts.

namespace engine {
class AudioSource;
class GameObject;
class Transform;
}  // namespace engine

class CountDownView;
class Sounds;

struct Refs {
  engine::AudioSource* musicAudioSource = nullptr;
  engine::AudioSource* soundEffectAudioSource = nullptr;
  Sounds* sounds = nullptr;
  engine::Transform* dealerView = nullptr;
  engine::GameObject* winParticlePanel = nullptr;
  engine::GameObject* waitingForPlayerPanel = nullptr;
  engine::GameObject* bootAmountSelectionPanel = nullptr;
  CountDownView* countDownView = nullptr;
};
