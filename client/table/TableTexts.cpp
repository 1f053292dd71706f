/*
 * Looks up the table's texts by key and fills in their placeholders. A text comes from the
 * LanguageManager with the caller's default, and callers pass it on to Format, or to FormatInto
 * when they want to reuse a buffer.
 */
#include "client/table/TableTexts.h"

#include "client/services/language/LanguageManager.h"

namespace tabletexts {

std::string Get(std::string_view key, std::string_view defaultValue) {
  return LanguageManager::GetString(key, defaultValue);
}

// Strips just a leading tag: "<font=a>Hi" gives "Hi". A tag with no closing '>' leaves the text
// whole.
std::string WithoutFontSwitch(std::string_view text) {
  if (text.rfind("<font=", 0) == 0) {
    const auto end = text.find('>');
    if (end != std::string_view::npos) text.remove_prefix(end + 1);
  }
  return std::string(text);
}

std::string Format(std::string text, std::string_view first, std::string_view second) {
  std::string out;
  FormatInto(out, text, first, second);
  return out;
}

// With `first` "50", "Min {0}!" gives "Min 50!". Neither value may view into `out`, which is
// cleared before they are read.
void FormatInto(std::string& out, std::string_view text, std::string_view first, std::string_view second) {
  // One walk over the text: a placeholder's value is copied in and never read again.
  out.clear();
  std::size_t from = 0;
  for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at)) {
    const std::string_view piece = text.substr(at, 3);
    if (piece != "{0}" && piece != "{1}") {
      // `from` stays put, so an unknown "{2}" or a lone brace is copied out later as plain text.
      ++at;
      continue;
    }
    out.append(text.substr(from, at - from)).append(piece == "{0}" ? first : second);
    at += 3;
    from = at;
  }
  out.append(text.substr(from));
}

}  // namespace tabletexts
