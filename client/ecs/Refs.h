#pragma once
// The table scene's screen references that are not components of their own, copied whole into
// the TeenPattiRefs component when the table scene starts.

namespace engine {
class AudioSource;
class Object;
}  // namespace engine

class ICountDownView;
struct Sounds;

struct Refs {
  engine::AudioSource* musicAudioSource = nullptr;
  engine::AudioSource* soundEffectAudioSource = nullptr;
  Sounds* sounds = nullptr;
  engine::Object* dealerView = nullptr;
  engine::Object* winParticlePanel = nullptr;
  engine::Object* waitingForPlayerPanel = nullptr;
  engine::Object* bootAmountSelectionPanel = nullptr;
  ICountDownView* countDownView = nullptr;
};
