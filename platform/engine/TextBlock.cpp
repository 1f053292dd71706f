/*
 * Turns a string into positioned runs and draws them as one cached texture plus inline sprites.
 * BuildRuns splits the text by style, script and word and measures each run; BreakLines assigns
 * lines and positions; Render composites the glyphs into the texture. Layout decides which of the
 * first two steps must be repeated, and Draw calls it before using the runs or the texture. Layout
 * works in output pixels, that is, sizes multiplied by glyphScale_, and Draw converts back to
 * canvas units.
 */
#include "platform/engine/TextBlock.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Renderer.h"

namespace engine {
namespace {

// Counts runs measured and runs rendered, over all blocks; the single spaces measured in
// BreakLines are not included.
std::atomic<std::uint64_t> gShapeCount{0};

// Clears `strong` for characters that do not settle a script, such as digits, spaces and
// punctuation; the Latin result is then only a placeholder. The dandas U+0964 and U+0965 are left
// out of Devanagari because other Indic scripts share them, so in Gujarati text they can stay in
// the Gujarati run.
Script StrongScript(char32_t c, bool* strong) {
  *strong = true;
  if ((c >= 0x0900 && c <= 0x097F && c != 0x0964 && c != 0x0965) || (c >= 0xA8E0 && c <= 0xA8FF))
    return Script::Devanagari;
  if (c >= 0x0A80 && c <= 0x0AFF) return Script::Gujarati;
  if (c >= 0x2660 && c <= 0x2667) return Script::Symbols;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x00C0 && c <= 0x024F)) return Script::Latin;
  *strong = false;
  return Script::Latin;
}

// "Over" compositing of a straight-alpha ARGB glyph surface onto the block's straight-alpha surface.
void Composite(SDL_Surface* src, SDL_Surface* dst, int dx, int dy) {
  for (int y = 0; y < src->h; ++y) {
    int ty = dy + y;
    if (ty < 0 || ty >= dst->h) continue;
    auto* s = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                     y * src->pitch);
    auto* d = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) + ty * dst->pitch);
    for (int x = 0; x < src->w; ++x) {
      int tx = dx + x;
      if (tx < 0 || tx >= dst->w) continue;
      std::uint32_t sp = s[x];
      std::uint32_t sa = sp >> 24;
      if (sa == 0) continue;
      std::uint32_t dp = d[tx];
      std::uint32_t da = dp >> 24;
      // With nothing below, or an opaque source, the result is the source pixel itself.
      if (da == 0 || sa == 255) {
        d[tx] = sp;
        continue;
      }
      // White at alpha 128 over opaque black gives oa = 128 + 255 * 127 / 255 = 255, and each
      // channel becomes 255 * 128 / 255 = 128.
      std::uint32_t oa = sa + da * (255 - sa) / 255;
      auto mix = [&](int shift) {
        std::uint32_t sc = (sp >> shift) & 0xff, dc = (dp >> shift) & 0xff;
        return ((sc * sa + dc * da * (255 - sa) / 255) / (oa ? oa : 1)) & 0xff;
      };
      d[tx] = (oa << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
    }
  }
}

}  // namespace

std::uint64_t TextBlock::ShapeCount() {
  return gShapeCount.load();
}

TextBlock::TextBlock() = default;
TextBlock::~TextBlock() {
  FreeTexture();
}

void TextBlock::FreeTexture() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
}

// Copies settings only; runs and texture stay behind and are rebuilt here on the next layout.
void TextBlock::CopySettings(const TextBlock& o) {
  text_ = o.text_;
  fontSize_ = o.fontSize_;
  color_ = o.color_;
  bold_ = o.bold_;
  font_ = o.font_;
  halign_ = o.halign_;
  valign_ = o.valign_;
  wrap_ = o.wrap_;
  rich_ = o.rich_;
  lineSpacing_ = o.lineSpacing_;
  MarkDirty();
}

void TextBlock::SetText(std::string_view text) {
  // Setting an unchanged value must not mark the block dirty, or callers that set the text each
  // frame would have it reshaped each time. The other setters follow the same rule.
  if (text == text_) return;
  text_.assign(text);
  MarkDirty();
}
void TextBlock::SetFontSize(int size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  MarkDirty();
}
void TextBlock::SetColor(Color c) {
  if (c == color_) return;
  color_ = c;
  MarkDirty();
}
void TextBlock::SetBold(bool bold) {
  if (bold == bold_) return;
  bold_ = bold;
  MarkDirty();
}
void TextBlock::SetFont(std::string_view family) {
  if (family == font_) return;
  font_.assign(family);
  MarkDirty();
}
void TextBlock::SetAlignment(HAlign h, VAlign v) {
  if (h == halign_ && v == valign_) return;
  halign_ = h;
  valign_ = v;
  MarkDirty();
}
void TextBlock::SetWrap(bool wrap) {
  if (wrap == wrap_) return;
  wrap_ = wrap;
  MarkDirty();
}
void TextBlock::SetRichText(bool rich) {
  if (rich == rich_) return;
  rich_ = rich;
  MarkDirty();
}
void TextBlock::SetLineSpacing(float spacing) {
  if (spacing == lineSpacing_) return;
  lineSpacing_ = spacing;
  MarkDirty();
}

// Size 24 at glyph scale 1.5 becomes 36; the result is at least 1.
int TextBlock::Px(int size) const {
  return std::max(1, static_cast<int>(std::lround(size * glyphScale_)));
}

// A run ends at a space, a newline, a change of script or the end of its span. Plain "ab cd\n"
// gives "ab " with a break allowed after it and "cd" with a newline after it.
void TextBlock::BuildRuns(FontLibrary& fonts) {
  spans_.clear();
  runs_.clear();
  TextSpan base;
  base.color = color_;
  base.size = fontSize_;
  base.bold = bold_;
  base.font = font_;
  if (rich_) {
    RichText::Parse(text_, base, spans_);
    RichText::KeepSyllablesWhole(spans_);
  } else {
    base.text = text_;
    spans_.push_back(base);
  }
  for (const TextSpan& span : spans_) {
    int family = span.font.empty() ? 0 : fonts.FamilyIndex(span.font);
    if (family < 0) {
      Log::Warning("unknown font \"{}\" in text; using the default font", span.font);
      family = 0;
    }
    if (span.sprite >= 0) {
      Run r;
      r.sprite = span.sprite;
      r.size = Px(span.size);
      r.color = span.color;
      r.font = fonts.Get(Script::Latin, span.bold, Px(span.size), family);
      runs_.push_back(std::move(r));
      continue;
    }
    Run run;
    bool haveScript = false;
    auto finish = [&](bool breakAfter, bool newline) {
      // An empty run is kept only for a newline, so that a blank line still has a run with a font
      // to take its height from.
      if (!run.text.empty() || newline) {
        run.breakAfter = breakAfter;
        run.newlineAfter = newline;
        run.color = span.color;
        run.size = Px(span.size);
        run.font = fonts.Get(run.script, span.bold, Px(span.size), family);
        runs_.push_back(std::move(run));
      }
      run = Run{};
      haveScript = false;
    };
    std::size_t i = 0;
    const std::string& s = span.text;
    while (i < s.size()) {
      std::size_t start = i;
      char32_t c = RichText::NextCodepoint(s, i);
      if (c == '\n') {
        if (!haveScript) run.script = Script::Latin;
        finish(true, true);
        continue;
      }
      bool strong = false;
      Script want = StrongScript(c, &strong);
      // A vowel sign or joiner must also stay with the run before it, since shaping cannot cross
      // from one run to the next.
      if (!strong || RichText::IsSyllableContinuation(c)) {
        // Neutral characters stay in the current run when its font has them.
        want = haveScript ? run.script : Script::Latin;
      }
      // If the wanted font lacks the character, the first script in the list whose font has it
      // takes over; if none has it, the choice stands.
      if (!fonts.Provides(want, span.bold, Px(span.size), family, c)) {
        for (Script alt :
             {Script::Latin, Script::Devanagari, Script::Gujarati, Script::Symbols, Script::Fallback}) {
          if (fonts.Provides(alt, span.bold, Px(span.size), family, c)) {
            want = alt;
            break;
          }
        }
      }
      // No break is allowed here, so a word in mixed scripts still wraps as a whole.
      if (haveScript && want != run.script) finish(false, false);
      if (!haveScript) {
        run.script = want;
        haveScript = true;
      }
      run.text.append(s, start, i - start);
      if (c == ' ') finish(true, false);
    }
    finish(false, false);
  }
  // Measure: TTF_SizeUTF8 shapes the run exactly as it will be rendered.
  for (Run& r : runs_) {
    r.ascent = TTF_FontAscent(r.font);
    // SDL_ttf reports the descent as a negative number; it is kept positive here.
    r.descent = -TTF_FontDescent(r.font);
    if (r.sprite >= 0) {
      // Leaves one pixel free on each side of the sprite; Draw starts it at r.x + 1 to match.
      r.w = r.size + 2;
      r.h = TTF_FontHeight(r.font);
      continue;
    }
    if (r.text.empty()) {
      r.w = 0;
      r.h = TTF_FontHeight(r.font);
      continue;
    }
    int w = 0, h = 0;
    TTF_SizeUTF8(r.font, r.text.c_str(), &w, &h);
    ++gShapeCount;
    r.w = w;
    r.h = h;
  }
}

// Rewrites every position from scratch, so it can run again on the same runs for a new width. A
// wrapWidth of 0 turns wrapping off, leaving only the newlines.
void TextBlock::BreakLines(float wrapWidth) {
  // Greedy breaking at spaces; a word wider than the line gets a line of its own.
  int line = 0;
  int x = 0;
  std::size_t wordStart = 0;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    Run& r = runs_[i];
    r.line = line;
    r.x = x;
    x += r.w;
    bool wordEnds = r.breakAfter || r.newlineAfter || i + 1 == runs_.size();
    // Moving helps only if an earlier word is on this line and the current one does not already
    // start it. With a width of 100, runs of 60 and 50 reach 110, so the second goes to x = 0 on
    // the next line. All runs since wordStart move together.
    if (wrapWidth > 0 && x > wrapWidth && wordStart > 0 && runs_[wordStart - 1].line == line &&
        runs_[wordStart].x > 0) {
      // Move the current word to a new line.
      ++line;
      int nx = 0;
      for (std::size_t k = wordStart; k <= i; ++k) {
        runs_[k].line = line;
        runs_[k].x = nx;
        nx += runs_[k].w;
      }
      x = nx;
    }
    if (wordEnds) wordStart = i + 1;
    if (r.newlineAfter) {
      ++line;
      x = 0;
    }
  }
  // Text ending in a newline has one more, empty line: "a\n" counts as two.
  int lines = runs_.empty() ? 1 : runs_.back().line + 1 + (runs_.back().newlineAfter ? 1 : 0);
  lineWidths_.assign(static_cast<std::size_t>(lines), 0);
  std::vector<int> asc(lineWidths_.size(), 0), desc(lineWidths_.size(), 0);
  for (const Run& r : runs_) {
    // Trailing spaces do not count towards alignment.
    int w = r.w;
    if (r.breakAfter && !r.text.empty() && r.text.back() == ' ') {
      int sw = 0, sh = 0;
      TTF_SizeUTF8(r.font, " ", &sw, &sh);
      w -= sw;
    }
    auto li = static_cast<std::size_t>(r.line);
    lineWidths_[li] = std::max(lineWidths_[li], r.x + w);
    asc[li] = std::max(asc[li], r.ascent);
    desc[li] = std::max(desc[li], r.descent);
  }
  int fallbackAsc = runs_.empty() ? Px(fontSize_) : runs_.front().ascent;
  int fallbackDesc = runs_.empty() ? Px(fontSize_) / 4 : runs_.front().descent;
  width_ = 0;
  int y = 0;
  std::vector<int> baseline(lineWidths_.size(), 0);
  for (std::size_t li = 0; li < lineWidths_.size(); ++li) {
    // A line without runs, such as the one after a final newline, takes its height from the first
    // run, or from the font size if there are no runs.
    if (asc[li] == 0 && desc[li] == 0) {
      asc[li] = fallbackAsc;
      desc[li] = fallbackDesc;
    }
    // Runs of different sizes share a baseline: with ascents 20 and 30 on the first line it lies
    // at 30, and the smaller run starts at y = 10.
    baseline[li] = y + asc[li];
    y += static_cast<int>(std::lround((asc[li] + desc[li]) * lineSpacing_));
    width_ = std::max(width_, lineWidths_[li]);
  }
  height_ = std::max(y, 1);
  width_ = std::max(width_, 1);
  for (Run& r : runs_) {
    auto li = static_cast<std::size_t>(r.line);
    int shift = halign_ == HAlign::Left     ? 0
                : halign_ == HAlign::Center ? (width_ - lineWidths_[li]) / 2
                                            : width_ - lineWidths_[li];
    r.x += shift;
    // A sprite stands four fifths above the baseline: at size 40, 32 above and 8 below.
    r.y = r.sprite >= 0 ? baseline[li] - r.size * 4 / 5 : baseline[li] - r.ascent;
  }
}

// Changed text or style rebuilds the runs, while a changed width only breaks the lines again,
// which avoids reshaping. The returned runs are the block's own and change with the next layout.
const std::vector<TextBlock::Run>& TextBlock::Layout(FontLibrary& fonts, float wrapWidth) {
  float want = wrap_ ? wrapWidth * glyphScale_ : 0;
  if (dirty_) {
    BuildRuns(fonts);
    dirty_ = false;
    // Makes the comparison below fail, so new runs also get positions.
    laidOutWidth_ = -1;
  }
  if (laidOutWidth_ != want) {
    BreakLines(want);
    laidOutWidth_ = want;
    textureDirty_ = true;
  }
  return runs_;
}

// Switches wrap_ directly because SetWrap would mark the block dirty and force a reshape. The
// unwrapped layout stays in place until the next Layout call asks for another width.
Vec2 TextBlock::PreferredSize(FontLibrary& fonts) {
  bool wrap = wrap_;
  wrap_ = false;
  Layout(fonts, 0);
  wrap_ = wrap;
  return LayoutSize();
}

// Measures in a separate block, leaving this one's layout and texture alone. Alignment and line
// spacing are not copied, as they do not affect the width.
int TextBlock::MeasurePrefix(FontLibrary& fonts, std::size_t bytes) {
  if (bytes == 0) return 0;
  std::string prefix = text_.substr(0, std::min(bytes, text_.size()));
  TextBlock probe;
  probe.SetRichText(false);
  probe.SetFontSize(fontSize_);
  probe.SetBold(bold_);
  probe.SetFont(font_);
  probe.SetText(prefix);
  return static_cast<int>(probe.PreferredSize(fonts).x);
}

void TextBlock::Render(SDL_Renderer* renderer) {
  FreeTexture();
  // Cleared before the early returns, so text without glyphs is not tried again on every draw.
  textureDirty_ = false;
  textureOwner_ = renderer;
  bool anyText = false;
  for (const Run& r : runs_)
    anyText = anyText || (r.sprite < 0 && !r.text.empty());
  if (!anyText) return;
  // Each side is capped at 4096 pixels; Composite drops whatever falls outside.
  int w = std::min(width_ + 4, 4096), h = std::min(height_ + 4, 4096);
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!canvas) return;
  SDL_FillRect(canvas, nullptr, 0);
  for (const Run& r : runs_) {
    if (r.sprite >= 0 || r.text.empty()) continue;
    SDL_Color c{r.color.r, r.color.g, r.color.b, 255};
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(r.font, r.text.c_str(), c);
    ++gShapeCount;
    if (!glyphs) continue;
    // Composite reads pixels as 32-bit ARGB, so the glyph surface must have the canvas's format.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(glyphs);
    if (!argb) continue;
    SDL_LockSurface(argb);
    SDL_LockSurface(canvas);
    Composite(argb, canvas, r.x, r.y);
    SDL_UnlockSurface(canvas);
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
  }
  texture_ = SDL_CreateTextureFromSurface(renderer, canvas);
  if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
  SDL_FreeSurface(canvas);
}

void TextBlock::Draw(Renderer& renderer, FontLibrary& fonts, const std::vector<Sprite>& sprites,
                     const Rect& rect, float scale, float alpha, Color tint) {
  float gs = renderer.GlyphScale();
  // Glyphs are shaped at output resolution, so a new glyph scale means new fonts and new runs.
  if (gs != glyphScale_) {
    glyphScale_ = gs;
    MarkDirty();
  }
  // Wrapping uses the width before scaling, so a block that grows along with its rectangle keeps
  // its line breaks: 300 at scale 1.5 wraps at 200.
  float unscaledWidth = scale > 0 ? rect.w / scale : rect.w;
  Layout(fonts, unscaledWidth);
  // A texture belongs to the SDL renderer that created it, so a different renderer needs a new
  // one.
  if (textureDirty_ || textureOwner_ != renderer.Get()) Render(renderer.Get());
  // At scale 1 and glyph scale 2 the factor is 0.5, and a layout 100 pixels wide covers 50 on the
  // canvas.
  scale /= glyphScale_;  // output pixels of the layout to canvas pixels
  float bw = width_ * scale, bh = height_ * scale;
  float x = halign_ == HAlign::Left     ? rect.x
            : halign_ == HAlign::Center ? rect.x + (rect.w - bw) / 2
                                        : rect.x + rect.w - bw;
  float y = valign_ == VAlign::Top      ? rect.y
            : valign_ == VAlign::Middle ? rect.y + (rect.h - bh) / 2
                                        : rect.y + rect.h - bh;
  x = std::round(x);
  y = std::round(y);
  if (texture_) {
    int tw = 0, th = 0;
    // The texture has a margin and a size cap, so its own size is used; width_ and height_ would
    // stretch the glyphs.
    SDL_QueryTexture(texture_, nullptr, nullptr, &tw, &th);
    renderer.DrawTexture(texture_, true, nullptr, Rect{x, y, tw * scale, th * scale}, tint, alpha);
  }
  for (const Run& r : runs_) {
    if (r.sprite < 0) continue;
    // A sprite that is absent is skipped, but its space in the line remains.
    if (r.sprite >= static_cast<int>(sprites.size()) || !sprites[static_cast<std::size_t>(r.sprite)])
      continue;
    const Sprite& sp = sprites[static_cast<std::size_t>(r.sprite)];
    SDL_Rect src = sp.Source();
    Rect dst{x + (r.x + 1) * scale, y + r.y * scale, r.size * scale, r.size * scale};
    // Sprites keep their own colours and take only the tint's alpha.
    renderer.DrawTexture(*sp.texture, src, dst, kWhite, alpha * tint.a / 255.0f);
  }
}

}  // namespace engine
