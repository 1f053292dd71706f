#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "platform/engine/Color.h"
#include "platform/engine/FontLibrary.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/RichText.h"
#include "platform/engine/Texture.h"

namespace engine {

class Renderer;

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

// Laid-out, shaped and rendered text. The text is parsed for rich-text tags, split into runs of one
// script (each shaped by HarfBuzz with its own font), broken into lines and rendered once into one
// texture. Nothing is re-shaped or allocated while text, style and wrap width stay the same.
class TextBlock {
 public:
  struct Run {
    std::string text;
    Script script = Script::Latin;
    TTF_Font* font = nullptr;
    Color color;
    int sprite = -1;
    int size = 0;
    int x = 0, y = 0, w = 0, h = 0;  // output pixels in the block; y is the top of the font box
    int ascent = 0, descent = 0;
    bool breakAfter = false;    // a line may end after this run (it ends in a space)
    bool newlineAfter = false;  // an explicit line break follows
    int line = 0;
  };

  TextBlock();
  ~TextBlock();
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;

  // Takes every setting and the text of `other`; the layout is made again on next use.
  void CopySettings(const TextBlock& other);
  void SetText(std::string_view text);
  const std::string& Text() const { return text_; }
  void SetFontSize(int size);
  int FontSize() const { return fontSize_; }
  void SetColor(Color c);
  Color GetColor() const { return color_; }
  void SetBold(bool bold);
  void SetFont(std::string_view family);
  void SetAlignment(HAlign h, VAlign v);
  void SetWrap(bool wrap);
  void SetRichText(bool rich);
  bool RichText() const { return rich_; }
  void SetLineSpacing(float spacing);

  void Draw(Renderer& renderer, FontLibrary& fonts, const std::vector<Sprite>& sprites, const Rect& rect,
            float scale, float alpha, Color tint = kWhite);
  // The size of the text laid out on unbounded lines.
  Vec2 PreferredSize(FontLibrary& fonts);
  // Runs of the current layout (lays out when needed).
  const std::vector<Run>& Layout(FontLibrary& fonts, float wrapWidth);
  // In canvas pixels.
  Vec2 LayoutSize() const { return {width_ / glyphScale_, height_ / glyphScale_}; }
  // Width of the first `bytes` bytes of the text when drawn without tags; used for the caret.
  int MeasurePrefix(FontLibrary& fonts, std::size_t bytes);

  // Shaping operations done by all text blocks since start; tests and benchmarks watch it stay flat.
  static std::uint64_t ShapeCount();

 private:
  void MarkDirty() { dirty_ = true; }
  int Px(int size) const;
  void BuildRuns(FontLibrary& fonts);
  void BreakLines(float wrapWidth);
  void Render(SDL_Renderer* renderer);
  void FreeTexture();

  std::string text_;
  int fontSize_ = 24;
  Color color_ = kWhite;
  bool bold_ = false;
  std::string font_;
  HAlign halign_ = HAlign::Left;
  VAlign valign_ = VAlign::Top;
  bool wrap_ = false;
  bool rich_ = true;
  float lineSpacing_ = 1;
  // Output pixels per canvas pixel: glyphs are rasterised at the size they appear in the window.
  float glyphScale_ = 1;

  bool dirty_ = true;
  bool textureDirty_ = true;
  float laidOutWidth_ = -1;
  std::vector<TextSpan> spans_;
  std::vector<Run> runs_;
  std::vector<int> lineWidths_;
  int width_ = 0, height_ = 0;
  SDL_Texture* texture_ = nullptr;
  SDL_Renderer* textureOwner_ = nullptr;
};

}  // namespace engine
