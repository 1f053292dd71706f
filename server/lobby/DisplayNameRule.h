#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server::lobby {

// What a display name may be: 3 to 20 characters of valid UTF-8; letters of any script, digits, blanks,
// '.', '_' and '-'; no control, invisible or direction-changing characters (which could make one name
// look like another's); no blank at either end or two in a row.
class DisplayNameRule {
 public:
  static constexpr int kMinLength = 3;
  static constexpr int kMaxLength = 20;
  // The reason the name is refused, in words for the player; none when it is fine.
  static std::optional<std::string> Check(std::string_view name);
};

}  // namespace server::lobby
