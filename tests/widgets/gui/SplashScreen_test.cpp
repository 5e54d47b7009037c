/*
 * Checks what the start screen paints in three installations: one without the picture module, one
 * with a module written here, and the one the build ships. The fixture can point QEN_INSTALL_DIR
 * at a private folder, which has to be done before Draw, and it restores the folder and the
 * product afterwards. Draw paints into the main window's information window and captures it. The
 * tests then judge single pixels and rectangles of that capture by colour, so they can tell that a
 * text is there and where, but not what it says.
 */
#include "widgets/SplashScreen.h"

#include "platform/ResourceModuleFormat.h"
#include "settings/CConfig.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qen::test::Screenshot;
using qen::test::WidgetTest;

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGrey = 0xC0C0C0;
constexpr COLORREF kFirstColumn = 0x0000FF;  // red: the picture's first column, which falls outside

// The picture of each bitmap id, as COLORREF; 0x00BBGGRR.
COLORREF PictureColour(int id) {
  switch (id) {
    case 117: return 0x804000;
    case 118: return 0x008040;
    case 119: return 0x404080;
    case 120: return 0x806080;
    default: return kBlack;
  }
}

void Put32(std::ofstream& out, std::uint32_t value) {
  // Least significant byte first, whatever the byte order of the host: 0x00004080 goes out as 80
  // 40 00 00.
  const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                         static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
  out.write(bytes, 4);
}

// A splash module with the four pictures, each 640 x 374 in its own colour with a red first column.
void WriteSplashModule(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  out.write(resource_module::kMagic, sizeof resource_module::kMagic);
  Put32(out, 0);
  Put32(out, 4);
  // One record per picture: id, width, height, then 640 * 374 pixels of four bytes, 957,440 bytes.
  // The 4 written above has to match the number of records.
  for (int id = 117; id <= 120; ++id) {
    Put32(out, static_cast<std::uint32_t>(id));
    Put32(out, 640);
    Put32(out, 374);
    const COLORREF c = PictureColour(id);
    // COLORREF keeps red in the low byte, the file keeps it in bits 16 to 23, so the two outer
    // bytes change places: 0x804000 becomes 0x004080. The red below is already in file order and
    // comes back as kFirstColumn.
    const std::uint32_t rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    const std::uint32_t red = 0xFF0000;
    for (int y = 0; y < 374; ++y)
      for (int x = 0; x < 640; ++x) Put32(out, x == 0 ? red : rgb);
  }
}

class SplashTest : public WidgetTest {
 protected:
  void SetUp() override {
    main = &GetMainWindow();
    main->LayoutInitScreen();
    // The tests switch the product in the shared configuration, so the one found here is put back
    // in TearDown.
    productId = GetConfig().ProductID;
  }
  void TearDown() override {
    GetConfig().ApplyModel(productId);
    // Empty unless UsePrivateInstallation ran; a test on the shipped installation leaves the
    // environment and the disk alone.
    if (!installation.empty()) {
      setenv("QEN_INSTALL_DIR", installation.c_str(), 1);
      std::error_code ignored;
      // remove_all deletes symbolic links without following them, so the shipped files they point
      // to stay. The error_code form keeps a failed clean-up from throwing.
      fs::remove_all(privateInstallation, ignored);
    }
    WidgetTest::TearDown();
  }
  // An installation folder of this test's own, without the splash module the build ships.
  void UsePrivateInstallation() {
    // Copied into a string before setenv replaces the value. The variable must already be set,
    // since a std::string cannot be built from a null pointer.
    installation = std::getenv("QEN_INSTALL_DIR");
    privateInstallation = fs::current_path() / "installation";
    fs::create_directories(privateInstallation);
    for (const char* name : {"QENEnglish.mls", "fonts.conf"})
      fs::create_symlink(fs::path(installation) / name, privateInstallation / name);
    setenv("QEN_INSTALL_DIR", privateInstallation.c_str(), 1);
  }
  // ... with a splash module of the test's own.
  void InstallSplashModule() {
    // The module is a real file in the private folder, not a link, so writing it does not touch
    // the shipped one.
    UsePrivateInstallation();
    WriteSplashModule(privateInstallation / "QENslbmp.dll");
  }
  Screenshot Draw() {
    // Messages still queued are handled first, so that a waiting repaint comes before the splash
    // and not on top of it.
    qen::test::PumpPending();
    DrawSplashScreen(&main->InfoWindow);
    return qen::test::CaptureWindow(main->InfoWindow.GetHwnd());
  }

  CMainWindow* main = nullptr;
  int productId = 0;
  std::string installation;
  fs::path privateInstallation;
};

TEST_F(SplashTest, WithoutTheModuleTwoCentredLinesSay) {
  UsePrivateInstallation();
  const Screenshot shot = Draw();
  shot.SavePng(qen::test::PicturePath("widgets_splash_missing.png"));
  struct Case {
    const char* line;
    RECT band;
  };
  // The frame's border covers the window's last column.
  const Case cases[] = {{"missing file", {0, 98, 638, 122}}, {"version", {0, 278, 638, 302}}};
  for (const Case& c : cases) {
    // Bounds gives the box around the near-black pixels. With none in the band, left is not below
    // right, which the check further down uses to show that the space between the lines is empty.
    const RECT text = shot.Bounds(c.band, kBlack, 60);
    ASSERT_LT(text.left, text.right) << c.line << " is drawn in black";
    EXPECT_GE(text.left, 10) << c.line;
    EXPECT_LE(text.right, 550) << c.line;
    // The middle of 10 and 550 is 280; the 6 pixels allow for uneven space around the glyphs.
    EXPECT_NEAR((text.left + text.right) / 2.0, 280, 6) << c.line << " is centred between 10 and 550";
  }
  const RECT between = shot.Bounds(RECT{0, 125, 638, 275}, kBlack, 60);
  EXPECT_GE(between.left, between.right) << "nothing between the two lines";
  EXPECT_TRUE(qen::test::Near(shot.Pixel(600, 200), kGrey, 0)) << "the window keeps its own background";
}

TEST_F(SplashTest, ThePictureOfTheEditionFillsTheWindowFromItsSecondColumn) {
  InstallSplashModule();
  struct Case {
    int productCode;
    int bitmap;
  };
  // Editions 1 to 4, in that order: mill 1, mill 2, lathe 3, lathe 4.
  const Case cases[] = {{1, 117}, {11, 119}, {3, 120}, {13, 118}};
  // The bitmap ids do not follow the edition order: product 11 takes 119 and product 13 takes 118.
  // A colour of its own for each picture shows a mix-up.
  for (const Case& c : cases) {
    GetConfig().ApplyModel(c.productCode);
    EXPECT_EQ(SplashBitmapId(), c.bitmap) << "product " << c.productCode;
    const Screenshot shot = Draw();
    const COLORREF picture = PictureColour(c.bitmap);
    // The picture is drawn one pixel to the left, so window column 0 shows picture column 1.
    // Without that shift the red column would appear here and in the count below.
    EXPECT_TRUE(qen::test::Near(shot.Pixel(0, 100), picture, 8)) << "product " << c.productCode
                                                                   << ": the first column falls outside";
    EXPECT_EQ(shot.Count(RECT{0, 0, 1, 348}, kFirstColumn, 8), 0) << "product " << c.productCode;
    EXPECT_TRUE(qen::test::Near(shot.Pixel(300, 100), picture, 8)) << "product " << c.productCode;
    EXPECT_GT(shot.Count(RECT{328, 211, 639, 241}, kWhite, 60), 20) << "the version in white";
    EXPECT_GT(shot.Count(RECT{18, 335, 310, 348}, kBlack, 60), 5) << "the notice line in black";
  }
}

// The installation has the splash module: the start screen shows a picture for the mill and for the
// lathe, never the notice of a missing file.
TEST_F(SplashTest, TheInstallationShipsAPictureForEveryEdition) {
  for (int productCode : {1, 11, 3, 13}) {
    GetConfig().ApplyModel(productCode);
    const Screenshot shot = Draw();
    shot.SavePng(qen::test::PicturePath("widgets_splash_shipped_" + std::to_string(productCode) + ".png"));
    // The colours of the shipped pictures are not fixed here, so the test asks only that no pixel
    // of the notice's upper band still has the window's grey.
    EXPECT_EQ(shot.Count(RECT{0, 98, 638, 122}, kGrey, 8), 0)
        << "product " << productCode << ": the picture, not the window's grey, where the missing-file notice stood";
    EXPECT_FALSE(qen::test::Near(shot.Pixel(300, 30), kGrey, 8)) << "product " << productCode << ": a picture";
    EXPECT_GT(shot.Count(RECT{328, 211, 639, 241}, kWhite, 60), 20) << "the version in white";
  }
}

}  // namespace
