#pragma once
// One server-side text by name ("fetch_preference"); the news ticker reads the one named "news".
#include <string>

#include "platform/engine/JsonRecord.h"

struct Preference {
  std::string key;
  std::string value;
};
ENGINE_JSON_RECORD(Preference, key, value)
