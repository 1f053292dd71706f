#pragma once

#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/TextBlock.h"
#include "platform/engine/Widget.h"

namespace engine {

// A one-line text field. Tapping it takes the keyboard focus (SDL text input) with the caret at the end;
// typed UTF-8 goes in at the caret, Left/Right/Home/End move it, Backspace and Delete remove the
// character before or after it, Enter ends the edit (onSubmit, then onEndEdit).
// `characterLimit` counts characters, not bytes; `digitsOnly` drops everything but 0-9.
class TextInput : public Widget {
 public:
  TextInput();
  const char* Kind() const override { return "TextInput"; }
  bool CatchesPointer() const override { return true; }
  bool HandlesPointer() const override { return true; }
  bool AcceptsText() const override { return true; }
  void OnFocus(bool focused) override;
  void OnTextInput(std::string_view utf8) override;
  void OnKey(SDL_Keycode key) override;
  void Draw(DrawContext& ctx) override;
  std::string_view Text() const override {
    return masked ? std::string_view(shown_) : std::string_view(text_);
  }
  void SetTextFromAutomation(std::string_view text) override;

  const std::string& GetText() const { return text_; }
  void SetText(std::string_view text);  // applies the filters; raises onValueChanged when it changes
  void SetPlaceholder(std::string_view text) { placeholder_.SetText(text); }
  bool Focused() const { return focused_; }
  std::size_t Caret() const { return caret_; }  // byte offset, always on a character boundary
  TextBlock& Block() { return block_; }
  TextBlock& Placeholder() { return placeholder_; }

  std::unique_ptr<Component> Clone() const override;

  int characterLimit = 0;  // 0: none
  bool digitsOnly = false;
  // A secret (a PIN): drawn, and reported to automation and tree dumps, as one dot per character.
  bool masked = false;
  float padding = 12;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  // Enter was pressed in the field (a form's submit); raised before the focus goes.
  Event<const std::string&> onSubmit;

 private:
  std::string Filter(std::string_view utf8) const;
  std::size_t CharacterCount() const;
  void Refresh();  // the block shows the text, or its dots
  std::size_t MaskedBytes(std::size_t bytes) const;
  std::string shown_;
  std::string text_;
  TextBlock block_;
  TextBlock placeholder_;
  bool focused_ = false;
  std::size_t caret_ = 0;
  int caretX_ = 0;
  bool caretDirty_ = true;
};

}  // namespace engine
