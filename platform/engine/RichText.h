#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"

namespace engine {

// A piece of text in one style, or one inline sprite.
struct TextSpan {
  std::string text;
  Color color;
  int size = 24;
  bool bold = false;
  std::string font;  // family name; empty: the label's
  int sprite = -1;   // >= 0: this span is the inline sprite with that index
};

// Rich-text tags: <color=#rrggbb> (or a colour name) ... </color>, <b> ... </b>, <size=N> ... </size>,
// <font=NAME> ... </font>, <sprite=N> and <br>. Tags nest; a closing tag ends the innermost open one of
// its kind. Anything that is not a well-formed known tag is shown as text.
class RichText {
 public:
  static void Parse(std::string_view text, const TextSpan& base, std::vector<TextSpan>& out);
  // Moves the start of a span back into the span before it when a tag fell inside a syllable (a vowel
  // sign, virama, nukta or joiner after the tag; a consonant after a trailing virama), so the syllable
  // is shaped as one cluster in the earlier span's style.
  static void KeepSyllablesWhole(std::vector<TextSpan>& spans);
  // Decodes one UTF-8 character at `i` (advancing it); malformed bytes yield U+FFFD.
  static char32_t NextCodepoint(std::string_view s, std::size_t& i);
  static bool IsSyllableContinuation(char32_t c);
  static bool IsVirama(char32_t c) { return c == 0x094D || c == 0x0ACD; }
  static bool IsIndicConsonant(char32_t c);
};

}  // namespace engine
