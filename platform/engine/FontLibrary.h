#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL_ttf.h>

namespace engine {

class FontLocator;

// The writing systems text is split into; each gets its own font, since a font covers only some.
enum class Script : std::uint8_t { Latin, Devanagari, Gujarati, Symbols, Fallback };
inline constexpr int kScriptCount = 5;
const char* ScriptName(Script s);  // the HarfBuzz script tag, e.g. "Deva"

// A required font file is missing; the message names the file and the Debian package that has it.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// System fonts found through fontconfig (Debian's paths as the fallback), opened per script, weight and
// pixel size, and kept open.
// Every font is given its script, which is what makes SDL_ttf shape Devanagari and Gujarati conjuncts.
class FontLibrary {
 public:
  // Finds the default family ("Noto") among the system's fonts, or throws FontError.
  FontLibrary();
  // The same among the fonts `fonts` knows.
  explicit FontLibrary(const FontLocator& fonts);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The font for `script`; never null once the library is built.
  TTF_Font* Get(Script script, bool bold, int size, int family = 0);
  // Index of a family by name (as in <font=NAME>), or -1. Names: "Noto", "DejaVu" and the file stems
  // of the Noto fonts ("NotoSans", "NotoSansDevanagari", "NotoSansGujarati").
  int FamilyIndex(std::string_view name) const;
  // The font the text of `script` falls back to when `preferred` lacks a character.
  bool Provides(Script script, bool bold, int size, int family, char32_t ch);

  static const char* kNotoDir;
  static const char* kDejaVuDir;

 private:
  struct Family {
    std::string name;
    std::array<std::string, kScriptCount> regular;
    std::array<std::string, kScriptCount> bold;
  };
  std::vector<Family> families_;
  std::vector<std::pair<std::string, int>> aliases_;
  std::unordered_map<std::uint64_t, TTF_Font*> open_;
};

}  // namespace engine
