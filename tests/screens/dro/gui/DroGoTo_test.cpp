// DRO GO TO: the stonewall's values it shows stand where the operator still reads the read-out and the
// feed and spindle values and labels under it, whole, on the mill and on the lathe. The key is found by
// its label; the screen is read as shown.

#include "tests/screens/dro/gui/DroTest.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SoftkeyLabels.h"
#include "widgets/PanelLook.h"

#include <string>
#include <vector>

namespace {

using qen::test::DroTest;

constexpr int kGoToLabel = 64;

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

RECT ScreenRect(HWND window) {
  RECT place{};
  GetWindowRect(window, &place);
  return place;
}

class DroGoToTest : public DroTest {
 protected:
  // What the DRO shows the operator under the message: the read-out's rows and each field of the feed and
  // spindle strips, named by what it reads.
  static std::vector<std::pair<std::string, HWND>> Values() {
    CMainWindow& main = GetMainWindow();
    std::vector<std::pair<std::string, HWND>> values;
    for (int i = 0; i < main.BigDro.GetAxisCount(); ++i)
      values.push_back({"read-out row " + std::to_string(i), main.BigDro.GetAxisDisplay(i)->GetHwnd()});
    for (COverrideStrip* strip : {&main.FeedStrip, &main.SpindleStrip}) {
      for (int i = 0; i < COverrideStrip::eFieldCount; ++i) {
        CLockedField& field = strip->GetField(i);
        const std::string text = qen::test::Narrow(field.GetTextW());
        values.push_back({(strip == &main.FeedStrip ? "the feed strip's '" : "the spindle strip's '") + text + "'",
                          field.GetHwnd()});
      }
    }
    return values;
  }

  // What the message hides, by the places of the windows and by what the screen shows in each: empty
  // when the operator reads every value and label whole beside it.
  static std::string Hidden() {
    CMainWindow& main = GetMainWindow();
    const RECT message = ScreenRect(main.Popup.GetHwnd());
    std::string hidden;
    for (const auto& [name, window] : Values()) {
      if (!IsWindowVisible(window)) continue;
      const RECT place = ScreenRect(window);
      RECT common{};
      if (IntersectRect(&common, &message, &place))
        hidden += "the message " + Describe(message) + " lies over " + name + " " + Describe(place) + "; ";
      const qen::test::Screenshot shot(place);
      const int green = shot.Count({0, 0, shot.Width(), shot.Height()}, kMessageGreen, 24);
      if (green > 0) hidden += name + " shows " + std::to_string(green) + " pixels of the message; ";
    }
    return hidden;
  }
};

TEST_F(DroGoToTest, TheStonewallValuesLeaveTheReadOutAndItsStripsWhole) {
  struct Case {
    const char* name;
    int model;
    std::string axes;  // the stonewall's axes, typed in turn
  };
  const Case cases[] = {{"mill", Mill, "XYZ"}, {"lathe", Lathe, "XZ"}};
  for (const Case& c : cases) {
    OpenDro(c.model);
    const int goTo = qen::test::KeyReading(Text(kGoToLabel));
    ASSERT_NE(goTo, 0) << c.name << ": no key reads " << Text(kGoToLabel) << ": " << Labels();
    Press(goTo);
    CMainWindow& main = GetMainWindow();
    ASSERT_TRUE(main.IsMessageShown()) << c.name;
    qen::test::PumpPending();
    EXPECT_EQ(Hidden(), "") << c.name << ", as GO TO comes up: " << Popup();
    // A value out of sight is not one the message leaves whole: the strips stay up beside it.
    for (const auto& [name, window] : Values()) EXPECT_TRUE(IsWindowVisible(window)) << c.name << ": " << name;
    qen::test::CaptureWindow(main.Frame.GetHwnd()).SavePng(qen::test::PicturePath(std::string("dro-go-to-") + c.name + ".png"));
    // Each value typed shows the stonewall again, with the new value.
    for (const char axis : c.axes) {
      Press(axis);
      Type("-123.5");
      Press(AbsSet);
      ASSERT_TRUE(main.IsMessageShown()) << c.name << ", " << axis;
      qen::test::PumpPending();
      EXPECT_NE(Popup().find("123.5"), std::string::npos) << c.name << ", " << axis << ": " << Popup();
      EXPECT_EQ(Hidden(), "") << c.name << ", after " << axis << ": " << Popup();
    }
    Press(Esc);
  }
}

}  // namespace
