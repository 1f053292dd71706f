/*
 * Injects taps, drags, keys and text into a headless engine, runs frames, and checks which widget
 * reacted and with what value. Widgets sit at fixed rectangles, so the coordinates in a test can
 * be worked out from its Placed or MakeButton calls. Results are gathered by listeners that
 * capture the test's local variables by reference. Some text tests call the widget's own key and
 * text methods instead, and so need no frame between edits.
 */
#include <gtest/gtest.h>

#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TextInput.h"
#include "tests/platform/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Button;
using engine::CanvasGroup;
using engine::Object;

class InputTest : public EngineFixture {
 protected:
  // The listener holds a reference to the caller's counter, so no click may arrive once the test
  // body has returned. The button is 100 x 40: placed at (100, 100), it has its centre at (150,
  // 120), the point most tests tap.
  Button& MakeButton(const char* name, float x, float y, int& clicks, Object* parent = nullptr) {
    Object& o = Placed(name, x, y, 100, 40, parent);
    o.AddComponent<engine::Image>();
    auto& b = o.AddComponent<Button>();
    b.onClick.AddListener([&clicks] { ++clicks; });
    return b;
  }
  void Tap(float x, float y) {
    eng->GetInput().InjectTap({x, y});
    Frames(1);
  }
};

TEST_F(InputTest, TapReachesTheTopMostButtonOnly) {
  int below = 0, above = 0;
  MakeButton("Below", 100, 100, below);
  MakeButton("Above", 100, 100, above);  // later sibling: drawn on top
  Tap(150, 120);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  Tap(500, 500);
  EXPECT_EQ(above + below, 1) << "a tap on nothing reaches nothing";
}

TEST_F(InputTest, CanvasGroupsBlockOrPassTaps) {
  int clicks = 0;
  MakeButton("Button", 100, 100, clicks);
  // A full-screen panel above the button, with no picture of its own.
  Object& panel = eng->CreateObject("Panel");
  panel.transform.Stretch();
  auto& group = panel.AddComponent<CanvasGroup>();

  // The button is a sibling of the panel, not its child, so the group's interactable flag doesn't
  // reach it: the last case still expects a click with the flag off.
  struct Case {
    bool blocks;
    bool interactable;
    float alpha;
    int expectedClicks;
  };
  // A blocking group stops the tap even when fully transparent; a passing one lets it through.
  for (Case c :
       {Case{true, true, 1, 0}, Case{true, true, 0, 0}, Case{false, true, 1, 1}, Case{false, false, 0, 1}}) {
    clicks = 0;
    group.blocksInput = c.blocks;
    group.interactable = c.interactable;
    group.alpha = c.alpha;
    Tap(150, 120);
    EXPECT_EQ(clicks, c.expectedClicks) << "blocks=" << c.blocks << " alpha=" << c.alpha;
  }
}

// The button is now a child of the group's panel, so either flag alone, the group's or the
// button's own, is enough to stop the click. Deactivating the panel takes the button with it.
TEST_F(InputTest, NonInteractableGroupsAndButtonsSwallowTaps) {
  int clicks = 0;
  Object& panel = Placed("Panel", 0, 0, 600, 400);
  auto& group = panel.AddComponent<CanvasGroup>();
  Button& b = MakeButton("Button", 100, 100, clicks, &panel);
  group.interactable = false;
  Tap(150, 120);
  EXPECT_EQ(clicks, 0);
  group.interactable = true;
  b.interactable = false;
  Tap(150, 120);
  EXPECT_EQ(clicks, 0);
  b.interactable = true;
  Tap(150, 120);
  EXPECT_EQ(clicks, 1);
  panel.SetActive(false);
  Tap(150, 120);
  EXPECT_EQ(clicks, 1) << "inactive objects take no taps";
}

TEST_F(InputTest, AThrowingClickListenerLosesOnlyItsOwnTap) {
  int clicks = 0;
  Button& bad = MakeButton("Bad", 100, 100, clicks);
  bad.onClick.AddListener([] { throw std::runtime_error("unique component set twice"); });
  int other = 0;
  MakeButton("Other", 300, 100, other);
  // Both taps are queued ahead of a single frame, so an exception from the first must not discard
  // the second. The counting listener was added before the throwing one, which is why clicks still
  // reaches 1.
  eng->GetInput().InjectTap({150, 120});
  eng->GetInput().InjectTap({350, 120});
  Frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(other, 1);
}

// The press lands on the button but the release doesn't, and a click needs both.
TEST_F(InputTest, ReleaseOutsideThePressedButtonIsNoClick) {
  int clicks = 0;
  MakeButton("Button", 100, 100, clicks);
  eng->GetInput().InjectPress({150, 120});
  eng->GetInput().InjectMove({400, 400});
  eng->GetInput().InjectRelease({400, 400});
  Frames(1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(InputTest, TapOnAChildImageBubblesToTheButton) {
  int clicks = 0;
  Button& b = MakeButton("Button", 100, 100, clicks);
  // The icon's position is relative to the button, so it covers 110 to 130 on both axes and the
  // tap at (115, 115) hits it. It has no Button of its own, so the click has to come from its
  // parent.
  Placed("Icon", 10, 10, 20, 20, &b.GetObject()).AddComponent<engine::Image>();
  Tap(115, 115);
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, TextInputTakesFocusFiltersAndLimits) {
  Object& o = Placed("Phone", 100, 100, 300, 40);
  auto& input = o.AddComponent<engine::TextInput>();
  input.digitsOnly = true;
  input.characterLimit = 5;
  std::string seen;
  input.onValueChanged.AddListener([&](const std::string& t) { seen = t; });
  eng->GetInput().InjectText("12");  // no focus yet: goes nowhere
  Frames(1);
  EXPECT_EQ(input.GetText(), "");
  Tap(150, 120);
  EXPECT_TRUE(input.Focused());
  // Filtering comes before the limit: the digits are 9876543, cut to 98765. Cutting to five
  // characters first would leave "9a8-7" and so just 987.
  eng->GetInput().InjectText("9a8-7 6543");
  Frames(1);
  EXPECT_EQ(input.GetText(), "98765");
  EXPECT_EQ(seen, "98765");
  eng->GetInput().InjectKey(SDLK_BACKSPACE);
  Frames(1);
  EXPECT_EQ(input.GetText(), "9876");
  std::string ended;
  // Added while the field still has focus, because the tap elsewhere is what ends the edit and
  // fires it.
  input.onEndEdit.AddListener([&](const std::string& t) { ended = t; });
  Tap(900, 600);  // elsewhere
  EXPECT_FALSE(input.Focused());
  EXPECT_EQ(ended, "9876");
}

TEST_F(InputTest, AMaskedInputKeepsItsTextButShowsOnlyDots) {
  Object& o = Placed("Pin", 100, 100, 300, 40);
  auto& input = o.AddComponent<engine::TextInput>();
  input.masked = true;
  Tap(150, 120);
  eng->GetInput().InjectText("4821");
  // Moves the caret between 2 and 1, so the later "0" gives 48201. The caret must follow the real
  // text: a dot takes three bytes in UTF-8 and a digit one, so offsets in the mask would not fit.
  eng->GetInput().InjectKey(SDLK_LEFT);
  Frames(2);
  EXPECT_EQ(input.GetText(), "4821");
  EXPECT_EQ(input.Text(), "\u2022\u2022\u2022\u2022") << "what automation and tree dumps see";
  EXPECT_EQ(input.Block().Text(), "\u2022\u2022\u2022\u2022") << "what is drawn";
  eng->GetInput().InjectText("0");
  Frames(1);
  EXPECT_EQ(input.GetText(), "48201");
}

TEST_F(InputTest, CaretMovesByCharactersAndEditsInPlace) {
  auto& input = Placed("Name", 0, 0, 300, 40).AddComponent<engine::TextInput>();
  input.SetText("राम");  // र ा म: three code points of three bytes each
  eng->GetInput().SetFocus(&input);
  for (SDL_Keycode k : {SDLK_LEFT, SDLK_LEFT})
    input.OnKey(k);
  // The caret is a byte offset: it starts at the end, 9, and two steps left over three-byte
  // characters bring it to 3.
  EXPECT_EQ(input.Caret(), 3u);
  input.OnTextInput("x");
  EXPECT_EQ(input.GetText(), "रxाम");
  // After the insertion the caret is at byte 4, behind the x. Delete removes the whole three-byte
  // vowel sign after it, and the two Backspaces then remove the x and the first letter.
  input.OnKey(SDLK_DELETE);
  EXPECT_EQ(input.GetText(), "रxम");
  input.OnKey(SDLK_BACKSPACE);
  input.OnKey(SDLK_BACKSPACE);
  EXPECT_EQ(input.GetText(), "म");
  input.OnKey(SDLK_BACKSPACE);  // at the start: nothing to remove
  input.OnKey(SDLK_END);
  input.OnKey(SDLK_BACKSPACE);
  EXPECT_EQ(input.GetText(), "");
  Frames(1);  // draws the caret
}

TEST_F(InputTest, TextInputCountsCharactersNotBytes) {
  auto& input = Placed("Name", 0, 0, 300, 40).AddComponent<engine::TextInput>();
  input.characterLimit = 3;
  input.SetText("नमस्ते");  // six code points
  EXPECT_EQ(input.GetText(), "नमस");
  // 0xff can't occur in valid UTF-8 and 0x01 is a control character. The two characters left fit
  // the limit of 3, so the limit plays no part here.
  input.SetText(std::string("a\xff\x01z"));
  EXPECT_EQ(input.GetText(), "az") << "malformed bytes and control characters are dropped";
}

TEST_F(InputTest, SliderDragsInWholeNumbersWithinRange) {
  Object& o = Placed("Slider", 100, 100, 420, 20);
  auto& slider = o.AddComponent<engine::Slider>();
  slider.wholeNumbers = true;
  slider.SetRange(0, 4);
  std::vector<float> values;
  slider.onValueChanged.AddListener([&](float v) { values.push_back(v); });
  Frames(1);  // draw once so the slider knows its rectangle
  // The press near the left end leaves the value at 0 and reports nothing. At x = 260 the pointer
  // is about 38% along, roughly 1.5 of 4, which becomes 2; x = 900 is past the end and is held at
  // 4. The release there adds no second 4, as the value hasn't changed.
  eng->GetInput().InjectPress({110, 110});
  eng->GetInput().InjectMove({260, 110});
  eng->GetInput().InjectMove({900, 110});
  eng->GetInput().InjectRelease({900, 110});
  Frames(1);
  EXPECT_EQ(slider.Value(), 4);
  EXPECT_EQ(values, (std::vector<float>{2, 4}));
  slider.SetValue(-3);
  EXPECT_EQ(slider.Value(), 0);
  slider.SetValue(2.6f);
  EXPECT_EQ(slider.Value(), 3);
}

}  // namespace
}  // namespace enginetest
