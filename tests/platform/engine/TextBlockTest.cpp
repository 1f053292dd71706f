/*
 * Lays out text with real fonts and checks the resulting runs: their script, font, line and width.
 * Text is cut into runs by script, each shaped with a font that has its glyphs, and a Label
 * repeats that work only when its text changes. Where shaping or scaling matters, a second
 * measurement serves as the reference, taken glyph by glyph or at glyph scale 1.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/FontLibrary.h"
#include "platform/engine/FontLocator.h"
#include "platform/engine/Label.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/RichText.h"
#include "platform/engine/TextBlock.h"
#include "tests/platform/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Script;
using engine::TextBlock;

using TextBlockTest = EngineFixture;

// Neighbouring runs of one script are merged and sprites skipped, so the result shows the order of
// scripts however many runs each was cut into.
std::vector<Script> Scripts(const std::vector<TextBlock::Run>& runs) {
  std::vector<Script> out;
  for (const auto& r : runs) {
    if (r.sprite < 0 && (out.empty() || out.back() != r.script)) out.push_back(r.script);
  }
  return out;
}

// Width of the text drawn one glyph at a time, as a renderer without shaping would.
int GlyphByGlyphWidth(TTF_Font* font, std::string_view text) {
  int width = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t c = engine::RichText::NextCodepoint(text, i);
    // Only advance is read. It starts at 0, so a failed lookup adds no width.
    int minx, maxx, miny, maxy, advance = 0;
    TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance);
    width += advance;
  }
  return width;
}

TEST_F(TextBlockTest, TextIsSplitIntoRunsByScriptEachWithItsFont) {
  TextBlock block;
  block.SetText("Chaal हिन्दी ગુજરાતી ♠♥ ₹ 500");
  const auto& runs = block.Layout(eng->Fonts(), 0);
  // Spaces add no script of their own, and the rupee sign counts as Latin, not as a symbol.
  EXPECT_EQ(Scripts(runs), (std::vector<Script>{Script::Latin, Script::Devanagari, Script::Gujarati,
                                                Script::Symbols, Script::Latin}));
  for (const auto& r : runs) {
    if (r.sprite >= 0 || r.text.empty()) continue;
    std::size_t i = 0;
    char32_t c = engine::RichText::NextCodepoint(r.text, i);
    EXPECT_TRUE(TTF_GlyphIsProvided32(r.font, static_cast<Uint32>(c))) << r.text;
  }
}

TEST_F(TextBlockTest, HindiAndGujaratiConjunctsAreShaped) {
  struct Case {
    const char* text;
    Script script;
  };
  // क्ष and ક્ષ each become one conjunct glyph; unshaped they would show a visible virama.
  for (Case c : {Case{"क्षत्रिय", Script::Devanagari}, Case{"ક્ષત્રિય", Script::Gujarati}}) {
    TextBlock block;
    block.SetFontSize(32);
    block.SetText(c.text);
    const auto& runs = block.Layout(eng->Fonts(), 0);
    ASSERT_EQ(runs.size(), 1u) << c.text;
    EXPECT_EQ(runs[0].script, c.script);
    // Both widths come from the same font. Shaping merges consonants and so narrows the text; the
    // margin of 4 pixels keeps small rounding differences from passing for it.
    EXPECT_LT(runs[0].w, GlyphByGlyphWidth(runs[0].font, c.text) - 4) << c.text;
  }
}

TEST_F(TextBlockTest, WrapsAtSpacesAndAlignsLines) {
  TextBlock block;
  block.SetFontSize(20);
  block.SetWrap(true);
  block.SetAlignment(engine::HAlign::Center, engine::VAlign::Top);
  block.SetText("Game will start in 5 seconds..");
  const auto& one = block.Layout(eng->Fonts(), 1000);
  int lines = one.back().line + 1;
  EXPECT_EQ(lines, 1);
  // LayoutSize describes the latest layout, so the one-line width is taken before the text is laid
  // out again. Half of it forces a second line.
  float width = block.LayoutSize().x;
  const auto& many = block.Layout(eng->Fonts(), width / 2);
  EXPECT_GE(many.back().line + 1, 2);
  EXPECT_LE(block.LayoutSize().x, width / 2 + 1);
  block.SetText("line one\nline two");
  EXPECT_EQ(block.Layout(eng->Fonts(), 1000).back().line, 1);
}

TEST_F(TextBlockTest, AnUnchangedLabelIsNotShapedAgain) {
  engine::Object& o = Placed("Pot", 100, 100, 400, 40);
  auto& label = o.AddComponent<engine::Label>();
  label.SetText("<sprite=0> 1,25,000 पॉट");
  Frames(2);
  // The counter is static and not tied to this label, so only its change counts. The two frames
  // before let the first shaping happen.
  auto before = TextBlock::ShapeCount();
  Frames(10);
  label.SetText("<sprite=0> 1,25,000 पॉट");  // the same text again
  Frames(2);
  EXPECT_EQ(TextBlock::ShapeCount(), before);
  label.SetText("<sprite=0> 1,30,000 पॉट");
  Frames(1);
  EXPECT_GT(TextBlock::ShapeCount(), before);
}

TEST_F(TextBlockTest, GlyphsAreRasterisedAtTheOutputScale) {
  TextBlock block;
  block.SetFontSize(20);
  block.SetText("Pot ₹ 500");
  engine::Vec2 logical = block.PreferredSize(eng->Fonts());
  eng->GetRenderer().SetGlyphScale(2);  // a window twice the canvas size
  block.Draw(eng->GetRenderer(), eng->Fonts(), eng->DefaultSprites(), {0, 0, 400, 40}, 1, 1);
  const auto& runs = block.Layout(eng->Fonts(), 0);
  // The font size of 20 times the glyph scale of 2 gives 40. The width may differ by up to 3
  // pixels because glyph widths don't scale exactly.
  EXPECT_EQ(runs.front().size, 40) << "fonts are opened at the size the glyphs appear";
  EXPECT_NEAR(block.LayoutSize().x, logical.x, 3) << "the layout still measures in canvas pixels";
  eng->GetRenderer().SetGlyphScale(1);
}

TEST_F(TextBlockTest, UnknownFontFallsBackToTheDefault) {
  TextBlock block;
  block.SetText("<font=NoSuchFont>hello</font>");
  const auto& runs = block.Layout(eng->Fonts(), 0);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_GT(runs[0].w, 0);
}

TEST(FontLibraryTest, MissingFontNamesTheDebianPackage) {
  const char* saved = engine::FontLibrary::kNotoDir;
  engine::FontLibrary::kNotoDir = "/nonexistent/";
  // fontconfig knowing no fonts, as on a machine without the package.
  const auto noFonts = testsupport::FreshTestFolder("no-fonts");
  try {
    engine::FontLibrary lib{engine::FontLocator(noFonts)};
    // This records a failure without leaving the function, so the saved directory is still put
    // back below.
    ADD_FAILURE() << "expected a FontError";
  } catch (const engine::FontError& e) {
    EXPECT_NE(std::string(e.what()).find("fonts-noto-core"), std::string::npos) << e.what();
  }
  engine::FontLibrary::kNotoDir = saved;
  std::filesystem::remove_all(noFonts);
}

}  // namespace
}  // namespace enginetest
