// Fonts found through fontconfig, in a folder of this test's own: by file name, then by family and style,
// then at the Debian path.
#include "platform/engine/FontLocator.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/FontLibrary.h"
#include "tests/support/HeadlessEngine.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(FontLocatorTest, FindsByFileNameThenByFamilyThenFallsBackToTheDebianPath) {
  const fs::path dir = testsupport::FreshTestFolder("fonts");
  // Another distribution's layout: the Noto file in a folder of another name, DejaVu under another name.
  fs::create_directories(dir / "google-noto");
  fs::copy_file(fs::path(FontLibrary::kNotoDir) / "NotoSans-Regular.ttf",
                dir / "google-noto" / "NotoSans-Regular.ttf");
  fs::copy_file(fs::path(FontLibrary::kDejaVuDir) / "DejaVuSans-Bold.ttf", dir / "dejavu-sans-bold.ttf");
  const FontLocator fonts(dir);

  EXPECT_EQ(fonts.Find("NotoSans-Regular.ttf", "Noto Sans", "Regular", "/debian/"),
            (dir / "google-noto" / "NotoSans-Regular.ttf").string());
  EXPECT_EQ(fonts.Find("DejaVuSans-Bold.ttf", "DejaVu Sans", "Bold", "/debian/"),
            (dir / "dejavu-sans-bold.ttf").string());
  // fontconfig offers its closest font for anything; a family or style that is not there is not taken.
  EXPECT_EQ(fonts.Find("DejaVuSans.ttf", "DejaVu Sans", "Book", "/debian/"), "/debian/DejaVuSans.ttf");
  EXPECT_EQ(fonts.Find("NotoSansGujarati-Regular.ttf", "Noto Sans Gujarati", "Regular", "/debian/"),
            "/debian/NotoSansGujarati-Regular.ttf");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
