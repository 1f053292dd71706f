/*
 * Turns text with simple markup into styled spans and repairs the borders between them. Parse
 * keeps a stack per attribute and closes the running span whenever the style changes.
 * KeepSyllablesWhole then works on such spans, moving characters back over a border so that
 * Devanagari and Gujarati syllables are not split between two styles. It relies on the UTF-8
 * decoder and the character classes defined first.
 */
#include "platform/engine/RichText.h"

#include <charconv>

namespace engine {

// Needs `i` inside the string. Bad or cut-off sequences give U+FFFD and advance one byte, so
// callers make progress on broken input and can pick up at the next valid character.
char32_t RichText::NextCodepoint(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) {
    auto cb = static_cast<unsigned char>(s[i + k]);
    if ((cb & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    // Each following byte adds six bits: E0 A4 95 goes from 0 to 0x24 to 0x915.
    c = (c << 6) | (cb & 0x3F);
  }
  i += len;
  return c;
}

// Characters that attach to the one before: vowel signs, nukta, virama and similar marks, the two
// zero-width joiners and combining accents.
bool RichText::IsSyllableContinuation(char32_t c) {
  return (c >= 0x0900 && c <= 0x0903) || (c >= 0x093A && c <= 0x093C) || (c >= 0x093E && c <= 0x094F) ||
         (c >= 0x0951 && c <= 0x0957) || (c >= 0x0962 && c <= 0x0963) || (c >= 0x0A81 && c <= 0x0A83) ||
         c == 0x0ABC || (c >= 0x0ABE && c <= 0x0ACD) || (c >= 0x0AE2 && c <= 0x0AE3) || c == 0x200C ||
         c == 0x200D || (c >= 0x0300 && c <= 0x036F);
}

bool RichText::IsIndicConsonant(char32_t c) {
  return (c >= 0x0915 && c <= 0x0939) || (c >= 0x0958 && c <= 0x095F) || (c >= 0x0978 && c <= 0x097F) ||
         (c >= 0x0A95 && c <= 0x0AB9);
}

namespace {

// One stack per attribute lets a closing tag restore the enclosing value, and lets tags of
// different kinds overlap. Bold has no value, so a depth count is enough.
struct Style {
  std::vector<Color> colors;
  std::vector<int> sizes;
  std::vector<std::string> fonts;
  int bold = 0;
};

std::string_view Unquote(std::string_view v) {
  // The length test keeps a lone quote from serving as both opening and closing mark.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

bool ParseInt(std::string_view v, int& out) {
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // The whole text must be a number: "12px" and values too large for an int are refused.
  return ec == std::errc() && p == v.data() + v.size();
}

}  // namespace

void RichText::Parse(std::string_view text, const TextSpan& base, std::vector<TextSpan>& out) {
  Style st;
  auto current = [&]() {
    TextSpan s;
    s.color = st.colors.empty() ? base.color : st.colors.back();
    s.size = st.sizes.empty() ? base.size : st.sizes.back();
    s.bold = base.bold || st.bold > 0;
    s.font = st.fonts.empty() ? base.font : st.fonts.back();
    return s;
  };
  TextSpan span = current();
  auto flush = [&]() {
    // Empty runs are dropped, so adjacent tags leave no empty spans behind.
    if (!span.text.empty()) out.push_back(std::move(span));
    span = current();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      std::size_t close = text.find('>', i + 1);
      // A '<' with no '>' within 64 bytes is ordinary text, as in "a < b".
      if (close != std::string_view::npos && close - i <= 64) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        std::string_view name = tag, value;
        if (auto eq = tag.find('='); eq != std::string_view::npos) {
          name = tag.substr(0, eq);
          value = Unquote(tag.substr(eq + 1));
        }
        bool known = true;
        if (name == "color" && !value.empty()) {
          if (auto c = Color::Parse(value)) {
            // The text so far must leave with the old style, so the flush comes before the push.
            // It also restarts the span in that old style, hence the second `current()` after the
            // change.
            flush();
            st.colors.push_back(*c);
            span = current();
          } else {
            known = false;
          }
        } else if (name == "/color" && value.empty() && !st.colors.empty()) {
          flush();
          st.colors.pop_back();
          span = current();
        } else if (name == "b" && value.empty()) {
          flush();
          ++st.bold;
          span = current();
        } else if (name == "/b" && value.empty() && st.bold > 0) {
          flush();
          --st.bold;
          span = current();
        } else if (name == "size" && !value.empty()) {
          int n = 0;
          if (ParseInt(value, n) && n > 0 && n <= 400) {
            flush();
            st.sizes.push_back(n);
            span = current();
          } else {
            known = false;
          }
        } else if (name == "/size" && value.empty() && !st.sizes.empty()) {
          flush();
          st.sizes.pop_back();
          span = current();
        } else if (name == "font" && !value.empty()) {
          flush();
          st.fonts.emplace_back(value);
          span = current();
        } else if (name == "/font" && value.empty() && !st.fonts.empty()) {
          flush();
          st.fonts.pop_back();
          span = current();
        } else if (name == "sprite" && !value.empty()) {
          int n = 0;
          if (ParseInt(value, n) && n >= 0 && n < 1024) {
            // The sprite gets a span of its own with empty text, and the flush makes the following
            // text start a new one.
            flush();
            TextSpan s = current();
            s.sprite = n;
            out.push_back(std::move(s));
          } else {
            known = false;
          }
        } else if (name == "br" && value.empty()) {
          // A line break leaves the style alone, so the running span simply continues.
          span.text.push_back('\n');
        } else {
          known = false;
        }
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    // For an unknown tag only the '<' is copied and scanning resumes right behind it. In "<3 <b>"
    // the first try reads "3 <b" and fails, yet the real tag is still found.
    span.text.push_back(text[i]);
    ++i;
  }
  flush();
}

void RichText::KeepSyllablesWhole(std::vector<TextSpan>& spans) {
  for (std::size_t k = 1; k < spans.size(); ++k) {
    TextSpan& prev = spans[k - 1];
    TextSpan& next = spans[k];
    // A sprite separates its neighbours; nothing is moved across it.
    if (prev.sprite >= 0 || next.sprite >= 0) continue;
    // Repeats because one move can call for another: with U+0915 U+094D before the border and
    // U+0937 U+093F after it, the consonant moves because of the virama, then its vowel sign
    // follows. Moved characters take on the earlier span's style.
    while (!next.text.empty() && !prev.text.empty()) {
      std::size_t i = 0;
      char32_t first = NextCodepoint(next.text, i);
      // The last character of the earlier span (and the one before it, for virama + joiner).
      std::size_t j = prev.text.size();
      // Steps back over UTF-8 continuation bytes to the first byte of the last character: from 6
      // to 4 for two three-byte characters, then to 3 below.
      while (j > 0 && (static_cast<unsigned char>(prev.text[j - 1]) & 0xC0) == 0x80)
        --j;
      if (j > 0) --j;
      std::size_t jj = j;
      char32_t last = NextCodepoint(prev.text, jj);
      bool afterVirama = IsVirama(last) || last == 0x200D || last == 0x200C;
      if (!IsSyllableContinuation(first) && !(afterVirama && IsIndicConsonant(first))) break;
      prev.text.append(next.text, 0, i);
      next.text.erase(0, i);
    }
  }
  // Spans emptied by the moves are removed; sprites have no text either and are kept by their
  // index.
  std::erase_if(spans, [](const TextSpan& s) { return s.sprite < 0 && s.text.empty(); });
}

}  // namespace engine
