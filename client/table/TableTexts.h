#pragma once
// The table's texts in the player's language, and the "{0}", "{1}" placeholders they carry.
#include <string>
#include <string_view>

namespace tabletexts {
std::string Get(std::string_view key, std::string_view defaultValue);
// The text without the font switch the language list may put in front of it, for fields that show plain
// text (a text input's placeholder).
std::string WithoutFontSwitch(std::string_view text);
// Replaces every "{0}" with `first` and every "{1}" with `second`.
std::string Format(std::string text, std::string_view first, std::string_view second = {});
// The same into `out`, replacing what it held (its room is kept); `out` must not be `text`.
void FormatInto(std::string& out, std::string_view text, std::string_view first,
                std::string_view second = {});
}  // namespace tabletexts
