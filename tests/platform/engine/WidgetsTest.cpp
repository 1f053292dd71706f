/*
 * Puts single widgets on a headless canvas, drives them by code or injected input, and checks
 * rectangles, events and pixels. Injected input, layout and animation take effect as frames
 * advance, so the tests call Frames before reading such results. Events raised by a direct call,
 * such as SetIsOn or GoToPage, arrive at once. Coordinates grow to the right and down, and 60
 * frames make a second.
 */
#include <gtest/gtest.h>

#include "platform/engine/AnimationPlayer.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Carousel.h"
#include "platform/engine/HeadlessBackend.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/Label.h"
#include "platform/engine/PagedView.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Toggle.h"
#include "platform/engine/VerticalLayout.h"
#include "tests/platform/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Object;

using WidgetsTest = EngineFixture;

TEST_F(WidgetsTest, ButtonListenersCanAllBeRemoved) {
  auto& b = Placed("Btn", 0, 0, 100, 40).AddComponent<engine::Button>();
  int a = 0, c = 0;
  int id = b.onClick.AddListener([&] { ++a; });
  b.onClick.AddListener([&] { ++c; });
  b.onClick.Invoke();
  b.onClick.RemoveListener(id);
  b.onClick.Invoke();
  b.onClick.RemoveAllListeners();
  b.onClick.Invoke();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(b.onClick.ListenerCount(), 0u);
}

TEST_F(WidgetsTest, ToggleRaisesOnlyOnRealChanges) {
  Object& o = Placed("Sit", 0, 0, 80, 40);
  auto& t = o.AddComponent<engine::Toggle>();
  Object& mark = Placed("Mark", 0, 0, 10, 10, &o);
  t.checkmark = &mark;
  std::vector<bool> seen;
  t.onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
  // The silent setter turns the toggle on, so SetIsOn(true) changes nothing. Only the last call is
  // a real change, and it hides the checkmark too.
  t.SetIsOnWithoutNotify(true);
  t.SetIsOn(true);
  t.SetIsOn(false);
  EXPECT_EQ(seen, (std::vector<bool>{false}));
  EXPECT_FALSE(mark.ActiveSelf());
}

TEST_F(WidgetsTest, ScrollViewLaysOutRowsAndScrollsWithinBounds) {
  Object& view = Placed("View", 0, 0, 300, 200);
  auto& scroll = view.AddComponent<engine::ScrollView>();
  Object& content = eng->CreateObject("Content", &view);
  // The anchors stretch the content over the full width of the view and pin it to the top edge.
  // The size adds to the anchored extent, so a width of 0 means the full 300 pixels.
  content.transform.anchorMin = {0, 0};
  content.transform.anchorMax = {1, 0};
  content.transform.size = {0, 0};
  auto& layout = content.AddComponent<engine::VerticalLayout>();
  layout.spacing = 10;
  scroll.content = &content;
  for (int i = 0; i < 10; ++i) {
    Object& row = eng->CreateObject("Row" + std::to_string(i), &content);
    row.transform.size = {0, 40};
    row.AddComponent<engine::Image>();
  }
  Frames(1);
  // 10 rows of 40 and 9 gaps of 10 give 490. Row1 begins at 40 + 10 = 50, and 490 less the 200
  // visible leaves 290 to scroll.
  EXPECT_FLOAT_EQ(content.transform.size.y, 10 * 40 + 9 * 10);
  EXPECT_EQ(eng->FindObject("View/Content/Row1")->WorldRect(), (engine::Rect{0, 50, 300, 40}));
  EXPECT_FLOAT_EQ(scroll.MaxOffset(), 490 - 200);
  eng->GetInput().InjectWheel({150, 100}, -100);  // far past the end
  Frames(1);
  EXPECT_FLOAT_EQ(scroll.Offset(), 290);
  // A drag that starts on a row scrolls the view.
  eng->GetInput().InjectPress({150, 100});
  eng->GetInput().InjectMove({150, 120});
  eng->GetInput().InjectMove({150, 180});
  eng->GetInput().InjectRelease({150, 180});
  Frames(1);
  // The pointer moves down by 80 and the content follows it, which lowers the offset from its
  // maximum.
  EXPECT_LT(scroll.Offset(), 290);
  // Rows outside the viewport take no taps.
  scroll.ScrollToTop();
  // Back at the top, Row5 covers y 250 to 290 but the view ends at 200. The point lies on the row,
  // so only the clipping makes the hit test empty.
  EXPECT_EQ(eng->HitTest({150, 250}), nullptr);
}

TEST_F(WidgetsTest, LayoutRowsCanTakeTheirTextsHeight) {
  Object& content = Placed("Rules", 0, 0, 300, 10);
  content.AddComponent<engine::VerticalLayout>().spacing = 0;
  Object& shortRow = eng->CreateObject("Short", &content);
  auto& a = shortRow.AddComponent<engine::Label>();
  a.SetText("Trail");
  a.fitHeight = true;
  Object& longRow = eng->CreateObject("Long", &content);
  auto& b = longRow.AddComponent<engine::Label>();
  // Only this label wraps. Its height depends on the width the layout gives it, so the width has
  // to be settled before the height is measured.
  b.Block().SetWrap(true);
  b.SetText(
      "A trail beats a pure sequence, which beats a sequence, which beats a colour, a pair and a high card.");
  b.fitHeight = true;
  Frames(1);
  EXPECT_GT(longRow.transform.size.y, 2.5f * shortRow.transform.size.y)
      << "the long rule wraps over several lines";
  EXPECT_FLOAT_EQ(longRow.WorldRect().y, shortRow.transform.size.y);
  EXPECT_FLOAT_EQ(content.transform.size.y, shortRow.transform.size.y + longRow.transform.size.y);
}

TEST_F(WidgetsTest, CarouselBindsVisibleCellsAndSettlesOnAnItem) {
  Object& o = Placed("Games", 0, 0, 600, 150);
  auto& car = o.AddComponent<engine::Carousel>();
  car.cellWidth = 200;
  car.spacing = 0;
  int made = 0;
  std::vector<int> bound;
  // The carousel calls back for its cells: makeCell creates one under the given parent, bindCell
  // fills it for an item, and placeCell is told its position, where 0.5 is the centre of the view.
  car.makeCell = [&](Object& parent) -> Object& {
    ++made;
    Object& cell = eng->CreateObject("Cell", &parent);
    cell.transform.size = {200, 150};
    return cell;
  };
  car.bindCell = [&](Object&, int index) { bound.push_back(index); };
  std::vector<float> positions;
  car.placeCell = [&](Object&, float p) { positions.push_back(p); };
  car.SetItemCount(20);
  Frames(1);
  EXPECT_LE(made, 5) << "cells are reused, not one per item";
  EXPECT_EQ(bound.front(), 0);
  EXPECT_FLOAT_EQ(positions.front(), 0.5f) << "item 0 starts centred";
  eng->GetInput().InjectPress({500, 75});
  eng->GetInput().InjectMove({400, 75});
  eng->GetInput().InjectMove({260, 75});
  eng->GetInput().InjectRelease({260, 75});
  // The drag covers 240 pixels, 1.2 cells of 200, so the carousel has to come back to item 1. 90
  // frames, or 1.5 s, let it settle.
  Frames(90);
  EXPECT_EQ(car.CenteredIndex(), 1);
  car.SetItemCount(0);
  Frames(1);
  EXPECT_EQ(car.CenteredIndex(), -1);
}

TEST_F(WidgetsTest, PagedViewTurnsBySwipeAndByCode) {
  Object& o = Placed("Info", 0, 0, 400, 300);
  auto& paged = o.AddComponent<engine::PagedView>();
  Object& pages = eng->CreateObject("Pages", &o);
  paged.content = &pages;
  eng->CreateObject("Ranking", &pages);
  eng->CreateObject("Rules", &pages);
  std::vector<int> changes;
  paged.onPageChanged.AddListener([&](int p) { changes.push_back(p); });
  Frames(1);
  eng->GetInput().InjectPress({300, 150});
  eng->GetInput().InjectMove({250, 150});
  eng->GetInput().InjectMove({150, 150});
  eng->GetInput().InjectRelease({150, 150});
  // The swipe covers 150 of 400 pixels, less than half a page, and still has to turn it. The
  // frames let the slide end with Rules at the left edge.
  Frames(60);
  EXPECT_EQ(paged.CurrentPage(), 1);
  EXPECT_NEAR(eng->FindObject("Info/Pages/Rules")->WorldRect().x, 0, 1);
  paged.GoToPage(0, false);
  paged.GoToPage(5, false);  // clamped to the last page
  // The swipe gives the first 1, the next call the 0, and page 5 of two becomes 1. No frame runs
  // between the two calls, so the event is raised inside GoToPage.
  EXPECT_EQ(changes, (std::vector<int>{1, 0, 1}));
}

TEST_F(WidgetsTest, AnimationStatesPlayByNameOrHash) {
  Object& o = Placed("WinPanel", 0, 0, 100, 100);
  o.AddComponent<engine::CanvasGroup>();
  auto& anim = o.AddComponent<engine::AnimationPlayer>();
  engine::AnimationClip on;
  on.length = 0.5f;
  on.tracks.push_back({engine::AnimationClip::Property::OffsetX, {{0, 0}, {0.5f, 40}}});
  on.tracks.push_back({engine::AnimationClip::Property::Alpha, {{0, 0}, {0.5f, 1}}});
  anim.AddState("On", on);
  EXPECT_FALSE(anim.Play("Off"));
  EXPECT_TRUE(anim.Play(engine::AnimationPlayer::Hash("On")));
  Frames(60);
  EXPECT_FALSE(anim.IsPlaying());
  EXPECT_FLOAT_EQ(o.transform.position.x, 40);
  EXPECT_FLOAT_EQ(o.Group()->alpha, 1);
  // Sampling at a normalised time with speed 0 holds the pose there.
  anim.speed = 0;
  anim.Play("On", 0.25f);
  Frames(5);
  // A quarter of the 0.5 s clip is 0.125 s, and 40 × 0.125 / 0.5 = 10. The earlier end at 40 isn't
  // added, so the offset counts from the rest position.
  EXPECT_FLOAT_EQ(o.transform.position.x, 10);
  EXPECT_EQ(anim.CurrentState(), "On");
}

TEST_F(WidgetsTest, FillsShowOnlyTheirShare) {
  struct Case {
    engine::FillMethod method;
    float amount;
    int insideX, insideY, outsideX, outsideY;
  };
  // A quarter radial fill covers the upper-right quadrant; a vertical fill rises from the bottom.
  for (Case c : {Case{engine::FillMethod::Radial, 0.25f, 75, 25, 25, 75},
                 Case{engine::FillMethod::Vertical, 0.3f, 50, 90, 50, 40},
                 Case{engine::FillMethod::Horizontal, 0.5f, 20, 50, 80, 50}}) {
    // The two straight fills in numbers: 30% from the bottom covers y from 70 to 100, and half
    // horizontally covers x from 0 to 50.
    auto& img = Placed("Fill", 0, 0, 100, 100).AddComponent<engine::Image>();
    img.color = engine::Color::Rgb(0xff0000);
    img.fillMethod = c.method;
    img.fillAmount = c.amount;
    eng->RenderFrame();
    SDL_Surface* s = static_cast<engine::HeadlessBackend&>(eng->GetBackend()).Surface();
    auto red = [&](int x, int y) {
      // The pitch counts bytes and may include padding, so the row is found through a byte pointer
      // first. Red is read from bits 16 to 23 and green from bits 8 to 15.
      auto* row =
          reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
      return ((row[x] >> 16) & 0xff) > 200 && ((row[x] >> 8) & 0xff) < 60;
    };
    EXPECT_TRUE(red(c.insideX, c.insideY)) << static_cast<int>(c.method);
    EXPECT_FALSE(red(c.outsideX, c.outsideY)) << static_cast<int>(c.method);
    eng->Destroy(img.GetObject());
    // The destroyed image leaves as the frame runs. It covers the same square, so one left behind
    // could paint the next case's outside point red.
    Frames(1);
  }
}

TEST_F(WidgetsTest, InstantiateCopiesATemplateTreeWithItsSettings) {
  // A tip chip template: a button with a picture, a caption and a toggle whose mark is its child.
  Object& tpl = Placed("TipChip", 10, 10, 120, 50);
  tpl.SetActive(false);
  auto& img = tpl.AddComponent<engine::Image>();
  img.color = engine::Color::Rgb(0xf0b000);
  img.cornerRadius = 25;
  auto& btn = tpl.AddComponent<engine::Button>();
  // This listener is here so that a count of 0 on the copy means it was left out.
  btn.onClick.AddListener([] {});
  Object& caption = Placed("Text", 0, 0, 120, 50, &tpl);
  caption.AddComponent<engine::Label>().SetText("<sprite=0> 50");
  Object& mark = Placed("Mark", 0, 0, 10, 10, &tpl);
  auto& toggle = tpl.AddComponent<engine::Toggle>();
  toggle.checkmark = &mark;
  // This component type is declared only in the test. Instantiate has to skip it and still copy
  // the rest of the tree.
  class Unknown : public engine::Component {};
  tpl.AddComponent<Unknown>();

  Object& container = Placed("Container", 0, 0, 600, 60);
  Object& chip = eng->Instantiate(tpl, &container);
  EXPECT_FALSE(chip.ActiveSelf()) << "the copy keeps the template's active flag";
  chip.SetActive(true);

  EXPECT_EQ(chip.Path(), "Container/TipChip");
  EXPECT_EQ(chip.transform.position, tpl.transform.position);
  ASSERT_NE(chip.GetComponent<engine::Image>(), nullptr);
  EXPECT_EQ(chip.GetComponent<engine::Image>()->cornerRadius, 25);
  EXPECT_EQ(chip.GetComponent<engine::Button>()->onClick.ListenerCount(), 0u)
      << "run-time listeners stay behind";
  EXPECT_EQ(chip.GetComponent<Unknown>(), nullptr);
  EXPECT_EQ(chip.Find("Text")->GetComponent<engine::Label>()->Text(), "<sprite=0> 50");
  // A plain pointer copy would make the copied toggle show and hide the template's mark.
  EXPECT_EQ(chip.GetComponent<engine::Toggle>()->checkmark, chip.Find("Mark"))
      << "references point into the copy";
  chip.Find("Text")->GetComponent<engine::Label>()->SetText("<sprite=0> 100");
  EXPECT_EQ(caption.GetComponent<engine::Label>()->Text(), "<sprite=0> 50");
  Frames(1);
}

TEST_F(WidgetsTest, LabelReportsItsPreferredWidth) {
  auto& label = Placed("News", 0, 0, 100, 30).AddComponent<engine::Label>();
  label.SetText("Welcome to the table");
  float one = label.PreferredSize().x;
  label.SetText("Welcome to the table, Welcome to the table");
  // The second text is a little more than twice as long; 1.8 leaves room for rounding. No frame
  // runs in between, so the width has to follow the text at once.
  EXPECT_GT(label.PreferredSize().x, one * 1.8f);
}

}  // namespace
}  // namespace enginetest
