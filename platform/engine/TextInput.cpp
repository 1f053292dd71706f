/*
 * Keeps one line of UTF-8 text with a byte-offset caret and draws it through one of two text
 * blocks. Typed and assigned text passes through Filter before it reaches text_, and Refresh then
 * hands the block either the text or a row of dots. Edits and caret moves only mark the caret's
 * pixel position as stale; Draw measures it again while the field has focus, because measuring
 * needs the fonts. Value callbacks run once text, caret and block agree.
 */
#include "platform/engine/TextInput.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Renderer.h"

namespace engine {

TextInput::TextInput() {
  // With rich text off, typed tags show as plain characters, and the caret can be measured on the
  // same string that is drawn.
  block_.SetRichText(false);
  block_.SetAlignment(HAlign::Left, VAlign::Middle);
  placeholder_.SetRichText(false);
  placeholder_.SetAlignment(HAlign::Left, VAlign::Middle);
  placeholder_.SetColor(Color::Rgb(0x9a9a9a));
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// once.
std::size_t TextInput::CharacterCount() const {
  std::size_t n = 0;
  for (char c : text_)
    n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// The limit covers text_ plus the new input: with a limit of 4 and "12" present, "3456" yields
// "34". Callers replacing the text must empty text_ first.
std::string TextInput::Filter(std::string_view utf8) const {
  std::string out;
  std::size_t count = CharacterCount();
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t start = i;
    char32_t c = RichText::NextCodepoint(utf8, i);
    if (c == 0xFFFD || c < 0x20 || c == 0x7F) continue;  // control and malformed bytes are not text
    if (digitsOnly && (c < '0' || c > '9')) continue;
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
    out.append(utf8, start, i - start);
    ++count;
  }
  return out;
}

namespace {
constexpr std::string_view kDot = "\u2022";
std::size_t Characters(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}
}  // namespace

// Maps a byte offset in text_ to one in the dots. A dot takes three bytes, so a caret after one
// two-byte letter goes from 2 to 3.
std::size_t TextInput::MaskedBytes(std::size_t bytes) const {
  return Characters(std::string_view(text_).substr(0, bytes)) * kDot.size();
}

void TextInput::Refresh() {
  if (!masked) {
    block_.SetText(text_);
    return;
  }
  shown_.clear();
  for (std::size_t i = 0, n = Characters(text_); i < n; ++i)
    shown_ += kDot;
  block_.SetText(shown_);
}

void TextInput::SetText(std::string_view text) {
  std::string old = std::move(text_);
  // Filter counts what text_ holds against the limit, so the old text must be gone first.
  text_.clear();
  text_ = Filter(text);
  Refresh();
  caret_ = text_.size();
  caretDirty_ = true;
  // Compares the filtered result: with digitsOnly, setting "12a" over "12" raises nothing.
  if (text_ != old) onValueChanged.Invoke(text_);
}

// Takes the same path as typing: the text is filtered and inserted at the caret, and what is there
// stays.
void TextInput::SetTextFromAutomation(std::string_view text) {
  OnTextInput(text);
}

void TextInput::OnFocus(bool focused) {
  bool was = focused_;
  focused_ = focused;
  if (focused && !was) {
    caret_ = text_.size();
    caretDirty_ = true;
  }
  // Raised only on a real loss of focus; a repeated OnFocus(false) does nothing.
  if (was && !focused) onEndEdit.Invoke(text_);
}

void TextInput::OnTextInput(std::string_view utf8) {
  std::string add = Filter(utf8);
  if (add.empty()) return;
  // insert throws when the position lies past the end.
  caret_ = std::min(caret_, text_.size());
  text_.insert(caret_, add);
  caret_ += add.size();
  Refresh();
  caretDirty_ = true;
  onValueChanged.Invoke(text_);
}

namespace {
bool Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

void TextInput::OnKey(SDL_Keycode key) {
  caret_ = std::min(caret_, text_.size());
  // Steps back one byte, then on to the lead byte: in "a" plus a two-byte letter, offset 3 becomes
  // 1.
  auto prev = [&](std::size_t i) {
    if (i == 0) return i;
    --i;
    while (i > 0 && Continuation(text_[i]))
      --i;
    return i;
  };
  auto next = [&](std::size_t i) {
    if (i >= text_.size()) return text_.size();
    ++i;
    while (i < text_.size() && Continuation(text_[i]))
      ++i;
    return i;
  };
  std::size_t before = caret_;
  bool edited = false;
  switch (key) {
    case SDLK_BACKSPACE:
      if (caret_ > 0) {
        std::size_t from = prev(caret_);
        text_.erase(from, caret_ - from);
        caret_ = from;
        edited = true;
      }
      break;
    case SDLK_DELETE:
      if (caret_ < text_.size()) {
        text_.erase(caret_, next(caret_) - caret_);
        edited = true;
      }
      break;
    case SDLK_LEFT:
      caret_ = prev(caret_);
      break;
    case SDLK_RIGHT:
      caret_ = next(caret_);
      break;
    case SDLK_HOME:
      caret_ = 0;
      break;
    case SDLK_END:
      caret_ = text_.size();
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      onSubmit.Invoke(text_);
      GetEngine().GetInput().SetFocus(nullptr);
      return;
    default:
      return;
  }
  if (edited) {
    Refresh();
    onValueChanged.Invoke(text_);
  }
  if (edited || caret_ != before) caretDirty_ = true;
}

void TextInput::Draw(DrawContext& ctx) {
  Engine& e = GetEngine();
  Rect inner{ctx.rect.x + padding, ctx.rect.y, ctx.rect.w - 2 * padding, ctx.rect.h};
  placeholder_.SetFontSize(block_.FontSize());
  ctx.renderer.PushClip(ctx.rect);
  if (text_.empty() && !focused_) {
    placeholder_.Draw(ctx.renderer, e.Fonts(), e.DefaultSprites(), inner, ctx.map.sx, ctx.alpha);
  } else {
    block_.Draw(ctx.renderer, e.Fonts(), e.DefaultSprites(), inner, ctx.map.sx, ctx.alpha);
  }
  if (focused_) {
    if (caretDirty_) {
      // The block was drawn just above, so at the end of the text its layout width serves as the
      // caret position without measuring a prefix.
      caretX_ = caret_ >= text_.size()
                    ? static_cast<int>(text_.empty() ? 0 : block_.LayoutSize().x)
                    : block_.MeasurePrefix(e.Fonts(), masked ? MaskedBytes(caret_) : caret_);
      caretDirty_ = false;
    }
    // Blinks twice a second on the wall clock, so it blinks even with time stopped.
    bool on = static_cast<long long>(e.Time().unscaledTime * 2) % 2 == 0;
    if (on) {
      float h = block_.FontSize() * 1.2f * ctx.map.sy;
      ctx.renderer.FillRect({inner.x + caretX_ * ctx.map.sx + 1, ctx.rect.y + (ctx.rect.h - h) / 2, 2, h},
                            block_.GetColor().WithAlpha(static_cast<std::uint8_t>(255 * ctx.alpha)));
    }
  }
  ctx.renderer.PopClip();
}

std::unique_ptr<Component> TextInput::Clone() const {
  auto c = std::make_unique<TextInput>();
  c->CopyWidgetFrom(*this);
  c->characterLimit = characterLimit;
  c->digitsOnly = digitsOnly;
  c->masked = masked;
  c->padding = padding;
  c->block_.CopySettings(block_);
  c->placeholder_.CopySettings(placeholder_);
  c->text_ = text_;
  // Must follow the copy of masked, which decides between text and dots. Focus, caret and the
  // events keep their defaults.
  c->Refresh();
  return c;
}

}  // namespace engine
