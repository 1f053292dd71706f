#pragma once
#include <string>
#include <vector>

#include "client/services/language/LangValuePair.h"

namespace common::language {

// A text key and its texts, at most one per language that has been translated.
struct LanguageElement {
  std::string key;
  std::vector<LangValuePair> values;

  bool operator==(const LanguageElement&) const = default;
};

}  // namespace common::language
