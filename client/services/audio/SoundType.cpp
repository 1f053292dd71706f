/*
 * Maps a sound value to its name with a switch generated from TP_SOUND_TYPES, so a new table row
 * needs no edit here.
 */
#include "client/services/audio/SoundType.h"

const char* SoundTypeName(SoundType type) {
  switch (type) {
#define TP_SOUND_TYPE_CASE(name, value) \
  case SoundType::name:                 \
    return #name;
    TP_SOUND_TYPES(TP_SOUND_TYPE_CASE)
#undef TP_SOUND_TYPE_CASE
  }
  return nullptr;
}
