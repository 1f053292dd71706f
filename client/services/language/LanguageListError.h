#pragma once
#include <stdexcept>

// The language list file is missing or malformed. The message names the file and what is wrong with it,
// down to the element ("list[12] (key \"btn_pack\"): values[2].language ...").
class LanguageListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
