#pragma once
#include <string>

#include "client/services/language/Language.h"

namespace common::language {

// One language's text of a key, or one language's font name.
struct LangValuePair {
  Language language = Language::English;
  std::string value;

  bool operator==(const LangValuePair&) const = default;
};

}  // namespace common::language
