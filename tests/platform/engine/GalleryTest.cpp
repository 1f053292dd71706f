#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include "platform/engine/Gallery.h"
#include "platform/engine/HeadlessBackend.h"
#include "platform/engine/Label.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/TextBlock.h"
#include "tests/platform/engine/EngineFixture.h"

namespace enginetest {
namespace {

struct Rgb {
  int r, g, b;
};

class GalleryTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Gallery::Register(*eng);
    eng->LoadScene(engine::Gallery::kSceneName);
    Frames(30);
    eng->RenderFrame();
    surface = static_cast<engine::HeadlessBackend&>(eng->GetBackend()).Surface();
  }
  Rgb At(int x, int y) const {
    auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                       y * surface->pitch);
    std::uint32_t p = row[x];
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
  }
  // Pixels in a rectangle that are much brighter than the dark panels: drawn text.
  int BrightPixels(const engine::Rect& r) const {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
        Rgb c = At(x, y);
        n += (c.r + c.g + c.b) > 450 ? 1 : 0;
      }
    }
    return n;
  }
  SDL_Surface* surface = nullptr;
};

TEST_F(GalleryTest, RendersRealPixels) {
  // Button face in its colour, away from its caption.
  Rgb chaal = At(50, 368);
  EXPECT_GT(chaal.r, 200);
  EXPECT_GT(chaal.g, 140);
  EXPECT_LT(chaal.b, 60);
  // The grey-scale chip is grey, its coloured twin is not.
  Rgb grey = At(640 + 504 + 45, 62 + 134 + 45);
  EXPECT_EQ(grey.r, grey.g);
  EXPECT_EQ(grey.g, grey.b);
  Rgb orange = At(640 + 504 + 45, 62 + 34 + 45);
  EXPECT_GT(orange.r, orange.b + 100);
  // A horizontal fill of 0.65 stops at 65% of its width.
  EXPECT_GT(At(640 + 224 + 100, 62 + 34 + 18).g, 150);
  EXPECT_LT(At(640 + 224 + 110, 62 + 34 + 18).g, 100);
  // Every language line has text drawn in it.
  for (const char* path : {"Canvas/Languages/English", "Canvas/Languages/Hindi", "Canvas/Languages/Gujarati",
                           "Canvas/Languages/Marathi", "Canvas/Languages/Suits"}) {
    engine::Object* o = eng->FindObject(path);
    ASSERT_NE(o, nullptr) << path;
    EXPECT_GT(BrightPixels(o->WorldRect()), 200) << path;
  }
  // The burst is still in the air after half a second.
  auto* emitter = eng->FindObject("Canvas/Effects/Particles")->GetComponent<engine::ParticleEmitter>();
  EXPECT_GT(emitter->AliveCount(), 10);
}

TEST_F(GalleryTest, IndicConjunctsInTheGalleryAreShaped) {
  for (const char* path : {"Canvas/Languages/Hindi", "Canvas/Languages/Gujarati"}) {
    auto* label = eng->FindObject(path)->GetComponent<engine::Label>();
    const auto& runs = label->Block().Layout(eng->Fonts(), 0);
    bool found = false;
    for (const auto& r : runs) {
      if (r.text.find("\xe0\xa5\x8d\xe0\xa4\xb7") == std::string::npos &&
          r.text.find("\xe0\xab\x8d\xe0\xaa\xb7") == std::string::npos)
        continue;  // no virama + ष / ષ in this run
      found = true;
      // Render the run shaped and glyph by glyph: the conjunct makes the two differ.
      SDL_Color white{255, 255, 255, 255};
      SDL_Surface* shaped = TTF_RenderUTF8_Blended(r.font, r.text.c_str(), white);
      int unshapedWidth = 0;
      std::size_t i = 0;
      while (i < r.text.size()) {
        char32_t c = engine::RichText::NextCodepoint(r.text, i);
        int a, b, cc, d, adv = 0;
        TTF_GlyphMetrics32(r.font, static_cast<Uint32>(c), &a, &b, &cc, &d, &adv);
        unshapedWidth += adv;
      }
      ASSERT_NE(shaped, nullptr);
      EXPECT_NE(shaped->w, unshapedWidth) << path;
      SDL_FreeSurface(shaped);
    }
    EXPECT_TRUE(found) << path;
  }
}

TEST_F(GalleryTest, ScreenshotIsAPngOfTheCanvas) {
  std::string file = (dir / "gallery.png").string();
  std::string error;
  ASSERT_TRUE(eng->SaveScreenshot(file, &error)) << error;
  SDL_Surface* png = IMG_Load(file.c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 1280);
  EXPECT_EQ(png->h, 720);
  SDL_FreeSurface(png);
  EXPECT_FALSE(eng->SaveScreenshot((dir / "no/such/dir/x.png").string(), &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(GalleryTest, AnUnchangedGalleryFrameShapesNothing) {
  // Labels of the carousel cells and the static lines are all cached after the first frames.
  auto before = engine::TextBlock::ShapeCount();
  Frames(5);
  EXPECT_EQ(engine::TextBlock::ShapeCount(), before);
}

}  // namespace
}  // namespace enginetest
