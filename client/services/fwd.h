#pragma once
// Forward declarations of the shared services, for headers that only pass them around.
#include <cstdint>

namespace common::language {
enum class Language : std::int32_t;
struct LangValuePair;
struct LanguageElement;
}  // namespace common::language

class LanguageList;
class LanguageListError;
class LanguageManager;
class PreferenceStore;
class MemoryPreferenceStore;
class AssetPaths;
class AudioPreferences;
template <class Store>
class PreferenceStoreAdapter;

enum class SoundType : std::int32_t;
struct Sound;
struct Sounds;
struct PcmClip;
class SoundSynthesiser;
class WavEncoder;
