#pragma once
#include <array>
#include <cstdint>

// Every sound of the game, named once: the enumeration, its names and the list of all members follow
// from this table. The values are fixed: scenes and the sound list refer to them.
#define TP_SOUND_TYPES(X) \
  X(TeenPattiBg, 0)       \
  X(ButtonClick, 1)       \
  X(ChipsPot, 2)          \
  X(CardDistribution, 3)  \
  X(GameWin, 4)           \
  X(OpponentWin, 5)       \
  X(PlayerTurn, 6)        \
  X(TimerAlert, 7)        \
  X(PlayerPack, 8)        \
  X(CardSeen, 9)          \
  X(Countdown, 10)        \
  X(ClockTick, 11)        \
  X(BackgroundMusic, 12)  \
  X(JackpotWin, 13)       \
  X(GameLose, 14)         \
  X(WheelSound, 15)

enum class SoundType : std::int32_t {
#define TP_SOUND_TYPE_MEMBER(name, value) name = value,
  TP_SOUND_TYPES(TP_SOUND_TYPE_MEMBER)
#undef TP_SOUND_TYPE_MEMBER
};

inline constexpr int kSoundTypeCount = 0
#define TP_SOUND_TYPE_COUNT(name, value) +1
    TP_SOUND_TYPES(TP_SOUND_TYPE_COUNT)
#undef TP_SOUND_TYPE_COUNT
    ;

// All members in value order.
inline constexpr std::array<SoundType, kSoundTypeCount> kAllSoundTypes = {
#define TP_SOUND_TYPE_ENTRY(name, value) SoundType::name,
    TP_SOUND_TYPES(TP_SOUND_TYPE_ENTRY)
#undef TP_SOUND_TYPE_ENTRY
};

// "ButtonClick", ...; nullptr for a value that is no member.
const char* SoundTypeName(SoundType type);
