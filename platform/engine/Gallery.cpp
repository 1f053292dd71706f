/*
 * Builds one scene that puts the engine's widgets side by side in panels under a single canvas.
 * Register only stores the builder; the objects appear when the engine loads the scene and calls
 * Build. Small helpers create boxes, labels and buttons at fixed offsets within their parent, and
 * Build then adds the behaviour. Listeners and cell callbacks run long after Build has returned,
 * so what they capture has to live as long as the scene.
 */
#include "platform/engine/Gallery.h"

#include <string>

#include "platform/engine/AnimationPlayer.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Carousel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/PagedView.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TextInput.h"
#include "platform/engine/Toggle.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/VerticalLayout.h"

namespace engine {
namespace {

constexpr Color kPanel = Color::Rgb(0x0b2a1c);
constexpr Color kGold = Color::Rgb(0xf0b000);
constexpr Color kCaption = Color::Rgb(0x9fd3b5);

// Zero anchors and pivot make x and y the offset between the parent's corner and the box's own. An
// Image is always attached, which is why callers use GetComponent<Image>() without a null check.
Object& Box(Engine& e, Object& parent, const char* name, float x, float y, float w, float h, Color c,
            int radius = 10) {
  Object& o = e.CreateObject(name, &parent);
  o.transform.anchorMin = o.transform.anchorMax = {0, 0};
  o.transform.pivot = {0, 0};
  o.transform.position = {x, y};
  o.transform.size = {w, h};
  auto& img = o.AddComponent<Image>();
  img.color = c;
  img.cornerRadius = radius;
  return o;
}

Label& Text(Engine& e, Object& parent, const char* name, float x, float y, float w, float h,
            std::string_view text, int size = 22, Color c = kWhite, HAlign align = HAlign::Left) {
  Object& o = e.CreateObject(name, &parent);
  o.transform.anchorMin = o.transform.anchorMax = {0, 0};
  o.transform.pivot = {0, 0};
  o.transform.position = {x, y};
  o.transform.size = {w, h};
  auto& l = o.AddComponent<Label>();
  l.Block().SetFontSize(size);
  l.Block().SetColor(c);
  l.Block().SetAlignment(align, VAlign::Middle);
  l.SetText(text);
  return l;
}

Object& MakeButton(Engine& e, Object& parent, const char* name, float x, float y, float w, float h,
                   std::string_view caption, Color c) {
  // Half the height as corner radius rounds the ends completely: 48 high gives 24.
  Object& o = Box(e, parent, name, x, y, w, h, c, static_cast<int>(h / 2));
  o.AddComponent<Button>();
  Label& l = Text(e, o, "Text", 0, 0, w, h, caption, 20, kBlack, HAlign::Center);
  // Stretch comes after Text, because Text pins the anchors to a corner and would undo it.
  l.GetObject().transform.Stretch();
  l.Block().SetBold(true);
  return o;
}

Object& Caption(Engine& e, Object& parent, const char* name, float x, float y, std::string_view text) {
  return Text(e, parent, name, x, y, 300, 20, text, 15, kCaption).GetObject();
}

// Moves its object across its parent and back with tweens, one leg per routine step.
class Shuttle : public Component {
 protected:
  // Started here and not at attachment, so the card is already in its panel when Loop asks for the
  // parent.
  void Start() override { StartRoutine(Loop()); }

 private:
  Routine Loop() {
    for (bool out = true;; out = !out) {
      // Read again on each leg, so the targets follow the panel if it moves.
      Rect area = GetObject().Parent()->WorldRect();
      // The offsets 36 and 148 equal the centre of the card as Build places it: 16 + 40 / 2 and
      // 120 + 56 / 2. Change them along with the card's size or place.
      GetEngine().GetTweens().Move(GetObject(), {area.x + (out ? 270.0f : 36.0f), area.y + 148}, 1.2f);
      // Must be longer than the 1.2 second tween; otherwise two moves would drive the same object
      // at once. Here each leg ends with a pause of 0.2 seconds.
      co_await WaitSeconds(1.4f);
    }
  }
};

}  // namespace

void Gallery::Register(Engine& engine) {
  engine.RegisterScene(kSceneName, &Gallery::Build);
}

void Gallery::Build(Engine& e) {
  Object& canvas = e.CreateObject("Canvas");
  canvas.transform.Stretch();

  // No label in this scene sets sprites of its own, so <sprite=0> draws from
  // Engine::DefaultSprites.
  Text(e, canvas, "Title", 24, 10, 900, 44,
       "<b>Teen Patti</b> widget gallery <sprite=0> <color=#f0b000>1,25,000</color>", 30);

  // Languages and suits.
  Object& langs = Box(e, canvas, "Languages", 24, 62, 600, 236, kPanel);
  Caption(e, langs, "Caption", 12, 6, "Shaped text: Latin, Devanagari, Gujarati, suits");
  Text(e, langs, "English", 12, 30, 580, 36, "English: Table show <b>₹ 5,000</b> ♠ ♥ ♦ ♣", 24);
  // The conjuncts in this line and the next come out right only if the script tag was accepted by
  // FontLibrary::Get.
  Text(e, langs, "Hindi", 12, 70, 580, 40, "हिन्दी: क्षत्रिय पत्ती <color=#ffd34d>शर्त</color> ₹ 500", 26);
  Text(e, langs, "Gujarati", 12, 114, 580, 40, "ગુજરાતી: ક્ષત્રિય પત્તાં <color=#ffd34d>દાવ</color> ₹ 500", 26);
  Text(e, langs, "Marathi", 12, 158, 580, 40, "मराठी: लक्ष्मी श्रीमंत <size=30>खेळ</size> ♥", 26);
  Text(e, langs, "Suits", 12, 198, 580, 34,
       "<color=#ffffff>A♠</color> <color=#ff4040>K♥</color> <color=#ff4040>Q♦</color> J♣ 10♠", 26);

  // Images and fills.
  Object& images = Box(e, canvas, "Images", 640, 62, 616, 236, kPanel);
  Caption(e, images, "Caption", 12, 6, "Images: colour, rounded, fills, grey-scale");
  Box(e, images, "Plain", 16, 34, 90, 90, Color::Rgb(0xc0392b), 0);
  Box(e, images, "Rounded", 120, 34, 90, 90, Color::Rgb(0x2e86de), 18);
  Object& h = Box(e, images, "FillHorizontal", 224, 34, 160, 36, Color::Rgb(0x27ae60), 0);
  h.GetComponent<Image>()->fillMethod = FillMethod::Horizontal;
  // Shows 0.65 of the 160 wide bar, that is 104.
  h.GetComponent<Image>()->fillAmount = 0.65f;
  Object& radial = Box(e, images, "FillRadial", 400, 34, 90, 90, kGold, 45);
  radial.GetComponent<Image>()->fillMethod = FillMethod::Radial;
  radial.GetComponent<Image>()->fillAmount = 0.7f;
  Object& chip = Box(e, images, "Chip", 504, 34, 90, 90, Color::Rgb(0xe67e22), 45);
  // Has the colour of the chip above it, for comparison. Its own radius is 0 because the round
  // shape comes from the texture set next, a 90 by 90 rectangle with radius 45.
  Object& grey = Box(e, images, "ChipGrey", 504, 134, 90, 90, Color::Rgb(0xe67e22), 0);
  grey.GetComponent<Image>()->SetTexture(Texture::RoundedRect(e.GetRenderer().Get(), 90, 90, 45));
  grey.GetComponent<Image>()->color = Color::Rgb(0xe67e22);
  grey.GetComponent<Image>()->material = Material::GrayScale;
  (void)chip;
  Caption(e, images, "FillCaption", 224, 80, "fill 0.65, radial 0.7");
  // A tween that fills the bar forever, and a radial fill that counts down like a turn timer.
  Object& timer = Box(e, images, "TurnTimer", 400, 134, 90, 90, Color::Rgb(0x1abc9c), 45);
  timer.GetComponent<Image>()->fillMethod = FillMethod::Radial;
  // The engine's tweens drive the fill, so the timer needs no component of its own for it.
  e.GetTweens().Fill(*timer.GetComponent<Image>(), 0.15f, 3);

  // Controls.
  Object& controls = Box(e, canvas, "Controls", 24, 310, 600, 196, kPanel);
  Caption(e, controls, "Caption", 12, 6, "Button, toggle, slider, text input");
  Object& btn = MakeButton(e, controls, "btnChaal", 16, 34, 150, 48, "Chaal", kGold);
  Object& off = MakeButton(e, controls, "btnPack", 180, 34, 150, 48, "Pack", Color::Rgb(0xe74c3c));
  off.GetComponent<Button>()->interactable = false;
  Label& clicks = Text(e, controls, "Clicks", 344, 34, 240, 48, "Taps: 0", 20);
  // Shared, because Event::Invoke calls a copy of the listener: a counter captured by value would
  // be raised in that copy alone, and the label would stay at 1.
  auto count = std::make_shared<int>(0);
  // The label is held by reference, so it must live as long as the button; both hang under the
  // same panel.
  btn.GetComponent<Button>()->onClick.AddListener([&clicks, count] {
    ++*count;
    clicks.SetText("Taps: " + std::to_string(*count));
  });

  Object& toggleObj = Box(e, controls, "tglSound", 16, 96, 80, 40, Color::Rgb(0x34495e), 20);
  auto& toggle = toggleObj.AddComponent<Toggle>();
  Object& knob = Box(e, toggleObj, "On", 44, 4, 32, 32, Color::Rgb(0x2ecc71), 16);
  toggle.checkmark = &knob;
  // The checkmark is assigned first, so it is known by the time the state is set.
  toggle.SetIsOnWithoutNotify(true);
  Text(e, controls, "ToggleCaption", 104, 96, 120, 40, "Sound", 20);

  // Made by hand and not with Box, which would add an Image; the anchors and pivot follow the same
  // corner convention.
  Object& sliderObj = e.CreateObject("sldBoot", &controls);
  sliderObj.transform.anchorMin = sliderObj.transform.anchorMax = {0, 0};
  sliderObj.transform.pivot = {0, 0};
  sliderObj.transform.position = {230, 100};
  sliderObj.transform.size = {240, 32};
  auto& slider = sliderObj.AddComponent<Slider>();
  slider.wholeNumbers = true;
  slider.SetRange(0, 4);
  // The range is set first, so 2 already lies within it. No listener is told, so the label below
  // spells out the same starting value and must be changed with it.
  slider.SetValueWithoutNotify(2);
  Label& bootLabel = Text(e, controls, "BootValue", 480, 96, 110, 40, "Boot: 2", 20);
  // With whole numbers the cast loses nothing: 3.0 becomes "Boot: 3".
  slider.onValueChanged.AddListener(
      [&bootLabel](float v) { bootLabel.SetText("Boot: " + std::to_string(static_cast<int>(v))); });

  Object& inputObj = Box(e, controls, "inputPhone", 16, 146, 300, 40, Color::Rgb(0xf5f5f5), 8);
  auto& input = inputObj.AddComponent<TextInput>();
  input.Block().SetColor(kBlack);
  input.Block().SetFontSize(20);
  input.SetPlaceholder("Phone number");
  input.digitsOnly = true;
  // The caption below states this limit and the digits rule in words, so keep them in step.
  input.characterLimit = 10;
  Text(e, controls, "InputCaption", 330, 146, 260, 40, "digits only, 10 characters", 16, kCaption);

  // Scroll view with a vertical layout.
  Object& scrollPanel = Box(e, canvas, "Scroll", 640, 310, 300, 196, kPanel);
  Caption(e, scrollPanel, "Caption", 12, 6, "Scroll view + vertical layout");
  Object& viewport = e.CreateObject("Viewport", &scrollPanel);
  viewport.transform.Stretch();
  // On a stretched object the size is added to the parent's: 300 by 196 becomes 284 by 156. The
  // position then shifts it away from the caption.
  viewport.transform.size = {-16, -40};
  viewport.transform.position = {0, 14};
  auto& scroll = viewport.AddComponent<ScrollView>();
  Object& content = e.CreateObject("Content", &viewport);
  // The anchors span the viewport's width but share one y, so the content is as wide as the
  // viewport while its height is independent of it.
  content.transform.anchorMin = {0, 0};
  content.transform.anchorMax = {1, 0};
  content.transform.pivot = {0.5f, 0};
  content.transform.size = {0, 0};
  auto& layout = content.AddComponent<VerticalLayout>();
  layout.spacing = 6;
  scroll.content = &content;
  // Six rows of 30 with five gaps of 6 need 210, more than the viewport's 156, so there is
  // something to scroll.
  const char* rows[] = {"1. Aman  ₹ 12,000", "2. प्रिया  ₹ 9,500", "3. ધ્રુવ  ₹ 7,250",
                        "4. Kiran  ₹ 6,000", "5. Neha  ₹ 4,400",  "6. Ravi  ₹ 3,100"};
  int i = 0;
  for (const char* row : rows) {
    std::string name = "Row" + std::to_string(i++);
    // Width and position are left at zero, since placing the rows is the layout's job.
    Object& r = Box(e, content, name.c_str(), 0, 0, 0, 30, Color::Rgb(0x14523a), 6);
    Label& l = Text(e, r, "Text", 0, 0, 0, 30, row, 18);
    l.GetObject().transform.Stretch();
    l.GetObject().transform.size = {-16, 0};
  }
  // Needs all rows in place. Running it now arranges them at once instead of at the first late
  // update.
  layout.Rebuild();

  // Canvas group, animation, particles.
  Object& fx = Box(e, canvas, "Effects", 952, 310, 304, 196, kPanel);
  // Keeps the particles and the sliding card from being drawn outside the panel.
  fx.clipChildren = true;
  Caption(e, fx, "Caption", 12, 6, "Canvas group, animation, particles");
  Object& faded = Box(e, fx, "FadedPanel", 16, 34, 120, 70, Color::Rgb(0x8e44ad), 12);
  // The text added next sets no alpha; it fades because the group's alpha is passed down to
  // children.
  faded.AddComponent<CanvasGroup>().alpha = 0.5f;
  Text(e, faded, "Text", 0, 0, 120, 70, "alpha 0.5", 18, kWhite, HAlign::Center);
  Object& pulse = Box(e, fx, "WinPanel", 150, 34, 140, 70, kGold, 12);
  Text(e, pulse, "Text", 0, 0, 140, 70, "<b>WIN</b>", 26, kBlack, HAlign::Center);
  auto& anim = pulse.AddComponent<AnimationPlayer>();
  AnimationClip zoom;
  zoom.length = 1.2f;
  zoom.loop = true;
  // The first and last keys have the same scale and the last falls on the clip's length, so the
  // loop restarts without a jump.
  zoom.tracks.push_back({AnimationClip::Property::Scale, {{0, 0.85f}, {0.6f, 1.05f}, {1.2f, 0.85f}}});
  anim.AddState("zoom_normal", zoom);
  anim.Play("zoom_normal");
  Object& burst = e.CreateObject("Particles", &fx);
  burst.transform.anchorMin = burst.transform.anchorMax = {0, 0};
  burst.transform.position = {152, 150};
  burst.transform.size = {10, 10};
  auto& emitter = burst.AddComponent<ParticleEmitter>();
  emitter.gravity = 260;
  emitter.Emit(80);
  // A card that slides across the panel and back, over and over: the tween of the gallery.
  Object& card = Box(e, fx, "FlyingCard", 16, 120, 40, 56, kWhite, 6);
  Text(e, card, "Rank", 0, 0, 40, 56, "<color=#d01010>A♥</color>", 18, kBlack, HAlign::Center);
  // Shuttle measures from the parent's rectangle, so the card has to be a direct child of this
  // panel.
  card.AddComponent<Shuttle>();

  // Carousel and paged view.
  Object& lists = Box(e, canvas, "Lists", 24, 518, 1232, 190, kPanel);
  Caption(e, lists, "Caption", 12, 6, "Carousel list (contests) and paged view (ranking / rules)");
  Object& carObj = e.CreateObject("Carousel", &lists);
  carObj.transform.anchorMin = carObj.transform.anchorMax = {0, 0};
  carObj.transform.pivot = {0, 0};
  carObj.transform.position = {12, 30};
  carObj.transform.size = {760, 150};
  auto& carousel = carObj.AddComponent<Carousel>();
  carousel.cellWidth = 200;
  carousel.spacing = 16;
  // The engine is captured by reference because the carousel can ask for cells after Build has
  // returned. The title stays empty here; bindCell writes it.
  carousel.makeCell = [&e](Object& parent) -> Object& {
    Object& cell = Box(e, parent, "Cell", 0, 0, 200, 130, Color::Rgb(0x1f6f50), 14);
    cell.AddComponent<Button>();
    Label& title = Text(e, cell, "Title", 0, 0, 200, 130, "", 22, kWhite, HAlign::Center);
    title.GetObject().transform.Stretch();
    return cell;
  };
  // Static, so the array outlives Build and the lambda can use it without a capture.
  static const char* kContests[] = {"Diwali Cup", "Rapid Ten", "Night Owl", "Mega Pot", "Sunday Show"};
  // Finds the label by the name makeCell gave it. Index 2 shows "Night Owl" and 15000; an index
  // past 4 would start the names again.
  carousel.bindCell = [](Object& cell, int index) {
    cell.Find("Title")->GetComponent<Label>()->SetText(
        std::string("<b>") + kContests[index % 5] + "</b>\n<sprite=0> " + std::to_string((index + 1) * 5000));
  };
  carousel.placeCell = [](Object& cell, float p) {
    float d = p - 0.5f;
    // Full size at p = 0.5, 0.925 at 0.25, and 0.75 at 0 or 1, where 0.3 is capped to 0.25. The
    // cap keeps distant cells from shrinking to nothing or turning negative.
    float s = 1.0f - std::min(0.25f, d * d * 1.2f);
    cell.transform.scale = {s, s};
  };
  // The three callbacks are assigned beforehand, so they are ready as soon as there are items to
  // show.
  carousel.SetItemCount(5);
  carousel.ScrollTo(1, false);

  Object& pagedObj = Box(e, lists, "Paged", 788, 30, 432, 150, Color::Rgb(0x0f3d2a), 10);
  auto& paged = pagedObj.AddComponent<PagedView>();
  Object& pages = e.CreateObject("Pages", &pagedObj);
  // The children of this object are the pages, in creation order: Ranking is 0 and Rules is 1.
  paged.content = &pages;
  Object& p0 = e.CreateObject("Ranking", &pages);
  Text(e, p0, "Text", 16, 10, 400, 130,
       "<b>Ranking</b>\n1. Aman <sprite=0> 12,000\n2. Priya <sprite=0> 9,500", 20);
  Object& p1 = e.CreateObject("Rules", &pages);
  Text(e, p1, "Text", 16, 10, 400, 130, "<b>Rules</b>\nTrail > Pure sequence > Sequence", 20);
  // Called once both pages exist, so the index refers to a real page.
  paged.GoToPage(0, false);
}

}  // namespace engine
