/*
 * Settles the file path of every script and weight when the library is built, then opens a font
 * the first time Get is asked for it and keeps it in open_ until the destructor. A missing regular
 * file stops construction with FontError. A missing bold file is replaced by the regular path,
 * which Get recognises and emboldens itself. The second family is the first with only its Latin
 * files swapped.
 */
#include "platform/engine/FontLibrary.h"

#include <filesystem>

#include "platform/engine/FontLocator.h"
#include "platform/engine/Log.h"

namespace engine {

const char* FontLibrary::kNotoDir = "/usr/share/fonts/truetype/noto/";
const char* FontLibrary::kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";

const char* ScriptName(Script s) {
  switch (s) {
    case Script::Latin:
      return "Latn";
    case Script::Devanagari:
      return "Deva";
    case Script::Gujarati:
      return "Gujr";
    case Script::Symbols:
      return "Zsym";
    case Script::Fallback:
      return "Zyyy";
  }
  // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
  // about a new enumerator.
  return "Zyyy";
}

namespace {
// The locator returns a path even when it found nothing, so existence is checked here, before any
// font is open.
std::string Require(const std::string& path, const char* package) {
  if (!std::filesystem::exists(path)) {
    throw FontError("font file " + path + " is missing; install the Debian package " + package +
                    " (apt-get install " + package + ")");
  }
  return path;
}
std::string Optional(const std::string& path, const std::string& otherwise) {
  return std::filesystem::exists(path) ? path : otherwise;
}
}  // namespace

FontLibrary::FontLibrary() : FontLibrary(FontLocator()) {}

FontLibrary::FontLibrary(const FontLocator& fonts) {
  const auto noto = [&](const char* file, const char* family, const char* style) {
    return fonts.Find(file, family, style, kNotoDir);
  };
  const auto dejavu = [&](const char* file, const char* style) {
    return fonts.Find(file, "DejaVu Sans", style, kDejaVuDir);
  };
  Family f;
  f.name = "Noto";
  f.regular[static_cast<int>(Script::Latin)] =
      Require(noto("NotoSans-Regular.ttf", "Noto Sans", "Regular"), "fonts-noto-core");
  f.regular[static_cast<int>(Script::Devanagari)] =
      Require(noto("NotoSansDevanagari-Regular.ttf", "Noto Sans Devanagari", "Regular"), "fonts-noto-core");
  f.regular[static_cast<int>(Script::Gujarati)] =
      Require(noto("NotoSansGujarati-Regular.ttf", "Noto Sans Gujarati", "Regular"), "fonts-noto-core");
  f.regular[static_cast<int>(Script::Symbols)] =
      Require(noto("NotoSansSymbols2-Regular.ttf", "Noto Sans Symbols2", "Regular"), "fonts-noto-core");
  f.regular[static_cast<int>(Script::Fallback)] =
      Require(dejavu("DejaVuSans.ttf", "Book"), "fonts-dejavu-core");
  // Starting from the regular paths gives Symbols, which has no bold file below, a valid entry.
  // The literal indices that follow rely on the order of the Script enum.
  f.bold = f.regular;
  f.bold[static_cast<int>(Script::Latin)] =
      Optional(noto("NotoSans-Bold.ttf", "Noto Sans", "Bold"), f.regular[0]);
  f.bold[static_cast<int>(Script::Devanagari)] =
      Optional(noto("NotoSansDevanagari-Bold.ttf", "Noto Sans Devanagari", "Bold"), f.regular[1]);
  f.bold[static_cast<int>(Script::Gujarati)] =
      Optional(noto("NotoSansGujarati-Bold.ttf", "Noto Sans Gujarati", "Bold"), f.regular[2]);
  f.bold[static_cast<int>(Script::Fallback)] = Optional(dejavu("DejaVuSans-Bold.ttf", "Bold"), f.regular[4]);
  families_.push_back(f);
  Family d = f;
  d.name = "DejaVu";
  d.regular[0] = f.regular[4];
  d.bold[0] = f.bold[4];
  families_.push_back(d);
  // The numbers are positions in families_, so they depend on the order of the two push_back
  // calls.
  aliases_ = {{"Noto", 0},
              {"NotoSans", 0},
              {"NotoSansDevanagari", 0},
              {"NotoSansGujarati", 0},
              {"NotoSans-Regular", 0},
              {"DejaVu", 1},
              {"DejaVuSans", 1}};
}

FontLibrary::~FontLibrary() {
  for (auto& [key, font] : open_)
    TTF_CloseFont(font);
}

int FontLibrary::FamilyIndex(std::string_view name) const {
  for (const auto& [alias, index] : aliases_) {
    if (alias == name) return index;
  }
  return -1;
}

TTF_Font* FontLibrary::Get(Script script, bool bold, int size, int family) {
  if (family < 0 || family >= static_cast<int>(families_.size())) family = 0;
  // Clamping before the key is built makes sizes 2 and 4 share one open font.
  if (size < 4) size = 4;
  if (size > 400) size = 400;
  // Family starts at bit 40, script at 32, bold is bit 31, and a size of at most 400 stays below
  // them. Family 1, Gujarati, bold, 26 gives 0x1028000001A.
  std::uint64_t key = (static_cast<std::uint64_t>(family) << 40) |
                      (static_cast<std::uint64_t>(script) << 32) | (static_cast<std::uint64_t>(bold) << 31) |
                      static_cast<std::uint64_t>(size);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  const Family& f = families_[family];
  const std::string& path = bold ? f.bold[static_cast<int>(script)] : f.regular[static_cast<int>(script)];
  TTF_Font* font = TTF_OpenFont(path.c_str(), size);
  if (!font) throw FontError("cannot open font " + path + ": " + TTF_GetError());
  if (bold && path == f.regular[static_cast<int>(script)]) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  // The script tag must be exact (case included) or SDL_ttf silently renders unshaped glyphs.
  if (script == Script::Latin || script == Script::Devanagari || script == Script::Gujarati) {
    // A failure is only logged: the font is still cached and returned, so the warning comes once
    // per cached font.
    if (TTF_SetFontScriptName(font, ScriptName(script)) != 0) {
      Log::Warning("text shaping unavailable for {}: {}", ScriptName(script), TTF_GetError());
    }
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  open_.emplace(key, font);
  return font;
}

// Opens and caches the font if needed, so a mere query can throw FontError too.
bool FontLibrary::Provides(Script script, bool bold, int size, int family, char32_t ch) {
  return TTF_GlyphIsProvided32(Get(script, bold, size, family), static_cast<Uint32>(ch)) != 0;
}

}  // namespace engine
