/*
 * Indexes the known fonts by bare file name once, at construction, and answers Find from that
 * index before asking fontconfig for a family and style. Without a configuration the index stays
 * empty and ByFamily returns nothing, so Find ends at the Debian path. Strings are copied out of
 * fontconfig's patterns before these are destroyed.
 */
#include "platform/engine/FontLocator.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

namespace engine {
namespace {

// The system's configuration, or one holding only the fonts of `folder`.
std::shared_ptr<void> MakeConfig(const std::filesystem::path& folder) {
  FcConfig* config = folder.empty() ? FcInitLoadConfigAndFonts() : FcConfigCreate();
  if (config == nullptr) return nullptr;
  if (!folder.empty()) FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder.c_str()));
  // The deleter travels with the pointer, so the header can hold a shared_ptr<void> without
  // including fontconfig.
  return std::shared_ptr<void>(config, [](void* c) { FcConfigDestroy(static_cast<FcConfig*>(c)); });
}

FcConfig* Of(const std::shared_ptr<void>& config) {
  return static_cast<FcConfig*>(config.get());
}

std::string Text(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) return {};
  return reinterpret_cast<const char*>(value);
}

}  // namespace

FontLocator::FontLocator(const std::filesystem::path& onlyFolder) : config_(MakeConfig(onlyFolder)) {
  if (!config_) return;
  // A pattern with no properties matches every font in the configuration.
  FcPattern* any = FcPatternCreate();
  FcObjectSet* fields = FcObjectSetBuild(FC_FILE, nullptr);
  if (FcFontSet* fonts = FcFontList(Of(config_), any, fields)) {
    for (int i = 0; i < fonts->nfont; ++i) {
      const std::string path = Text(fonts->fonts[i], FC_FILE);
      // emplace keeps the first path when two folders hold a file of the same name.
      if (!path.empty()) byFileName_.emplace(std::filesystem::path(path).filename().string(), path);
    }
    FcFontSetDestroy(fonts);
  }
  FcObjectSetDestroy(fields);
  FcPatternDestroy(any);
}

std::string FontLocator::Find(const std::string& file, const std::string& family, const std::string& style,
                              const std::string& debianFolder) const {
  if (auto it = byFileName_.find(file); it != byFileName_.end()) return it->second;
  if (std::string found = ByFamily(family, style); !found.empty()) return found;
  // Not checked for existence; the caller must do that.
  return (std::filesystem::path(debianFolder) / file).string();
}

std::string FontLocator::ByFamily(const std::string& family, const std::string& style) const {
  if (!config_) return {};
  FcPattern* wanted = FcPatternCreate();
  FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(wanted, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(Of(config_), wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  std::string path;
  // fontconfig always offers something; only the family asked for, in the style asked for, is taken.
  if (FcPattern* match = FcFontMatch(Of(config_), wanted, &result)) {
    // Text reads only the first family and style name, and case is ignored, so "noto sans" equals
    // "Noto Sans".
    if (strcasecmp(Text(match, FC_FAMILY).c_str(), family.c_str()) == 0 &&
        strcasecmp(Text(match, FC_STYLE).c_str(), style.c_str()) == 0)
      path = Text(match, FC_FILE);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(wanted);
  return path;
}

}  // namespace engine
