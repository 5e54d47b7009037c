// Where the control shows its screens, loading counts the events in a small window, and the event
// model's messages become message boxes on the GUI thread.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "board/SysStat.h"
#include "events/EventFactory.h"
#include "events/EventMessage.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "events/ProgressWindow.h"
#include "tests/events/TestEvents.h"
#include "tests/support/BoxKeys.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/WidgetTest.h"
#include "widgets/ErrorMessage.h"

namespace {

namespace fs = std::filesystem;
using qen::test::KeyTyper;
using qen::test::WidgetTest;

// A move that notes, while its record is read, whether the progress window is up and where.
struct LoadSighting {
  bool shown = false;
  // Stays all zero when no window is found, so the position checks fail as well.
  RECT place{};
};
// The events are created by the factory during loading, out of the test's reach, so they leave
// their sightings in this shared list. SetUp empties it for each test.
std::vector<LoadSighting>& Sightings() {
  static std::vector<LoadSighting> sightings;
  return sightings;
}

class WatchingMove : public CEventClass<WatchingMove, testevents::MoveEvent> {
public:
  void SerializeFields(CProgramStream& stream) override {
    MoveEvent::SerializeFields(stream);
    // The same method also serves storing, which must not add sightings.
    if (!stream.IsLoading()) return;
    LoadSighting sighting;
    // The window is looked up by its title alone, so a changed title would count as not shown.
    HWND window = FindWindow(nullptr, "Processing Events");
    sighting.shown = window != nullptr && IsWindowVisible(window);
    if (window != nullptr) GetWindowRect(window, &sighting.place);
    Sightings().push_back(sighting);
  }
};

// The program file lies on drive C: of a machine root of the test's own.
class ProgramLoadWindow : public WidgetTest {
protected:
  void SetUp() override {
    GetMainWindow();
    root = fs::temp_directory_path() / ("qen_load_window_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "C" / "QEN");
    // The variable stays set until TearDown resets this object, so the C: paths of the whole test
    // lead into the root made just above.
    machineRoot.emplace("QEN_ROOT", root.string());
    GetSysStat().SelectProgram(0);
    GetProgramDoc(0).Reset("0");
    // Moves read from a file are now created as WatchingMove, which is how the test gets to look
    // around in the middle of a load.
    RegisterEventFactory(testevents::kMoveType, &testevents::Make<WatchingMove>);
    Sightings().clear();
  }
  void TearDown() override {
    GetProgramDoc(0).Reset("0");
    machineRoot.reset();
    fs::remove_all(root);
    WidgetTest::TearDown();
  }

  fs::path root;
  std::optional<ScopedEnvironment> machineRoot;
};

TEST_F(ProgramLoadWindow, EventsAreCountedInAWindowThatCloses) {
  std::string events;
  // The header is record 1, so the events are records 2 to 4, with XEND 1.0 to 3.0.
  for (int i = 1; i <= 3; ++i)
    events += "BEGREC\t\t" + std::to_string(i + 1) + "\nTYPE\t\t1\tMOVE\nXEND\t\t" + std::to_string(i) + ".0\nENDREC\t\t\n";
  std::ofstream(root / "C" / "QEN" / "COUNT.QEN", std::ios::binary)
      << "SECTION\t\tHEADER\nBEGREC\t\t1\nNAME\t\tCOUNT\nENDREC\t\t\nENDS\nSECTION\t\tEVENTS\n" << events << "ENDS\n";
  CProgramStream stream(1);
  ASSERT_TRUE(GetProgramDoc(0).SerializeProgram(stream, "C:\\QEN\\COUNT.QEN"));
  EXPECT_EQ(GetProgramDoc(0).events.Count(), 3);
  // One sighting per event proves that each record was read through the watching class. Without
  // this the loop below could pass on an empty list.
  ASSERT_EQ(Sightings().size(), 3u);
  for (const LoadSighting& sighting : Sightings()) {
    EXPECT_TRUE(sighting.shown);
    EXPECT_EQ(sighting.place.left, 200);
    EXPECT_EQ(sighting.place.top, 200);
  }
  EXPECT_EQ(FindWindow(nullptr, "Processing Events"), nullptr) << "the window goes when the reading ends";
}

TEST_F(ProgramLoadWindow, ProgressWindowShowsTheCountItWasGiven) {
  // Declared outside the block so that the handle can still be tested once the window object is
  // gone.
  HWND frame = nullptr;
  {
    CProgressWindow progress;
    frame = progress.GetHwnd();
    ASSERT_NE(frame, nullptr);
    char title[64] = {};
    GetWindowText(frame, title, sizeof title);
    EXPECT_STREQ(title, "Processing Events");
    EXPECT_NE(static_cast<DWORD>(GetWindowLong(frame, GWL_EXSTYLE)) & WS_EX_DLGMODALFRAME, 0u);
    EXPECT_EQ(progress.GetShownCount(), 0);
    for (int count : {1, 2, 17}) {
      progress.ShowCount(count);
      EXPECT_EQ(progress.GetShownCount(), count);
    }
  }
  EXPECT_FALSE(IsWindow(frame));
}

TEST_F(ProgramLoadWindow, MessagesBecomeBoxesOnTheGuiThreadOnly) {
  std::string caption;
  {
    // The box holds up ShowEventMessage until a key closes it, so the typer must exist beforehand.
    // It waits for the box, and the caption is read while the box is still up.
    KeyTyper typer([] { return CErrorMessage::GetShownBox() != nullptr; }, {{WM_KEYDOWN, VK_F8}},
                   [&caption] {
                     char text[128] = {};
                     GetWindowText(CErrorMessage::GetShownBox(), text, sizeof text);
                     caption = text;
                   });
    ShowEventMessage(0, 9150, 7);
  }
  EXPECT_NE(caption.find('7'), std::string::npos) << caption;
  EXPECT_EQ(CErrorMessage::GetShownBox(), nullptr);

  int kind = -1, id = -1;
  // Takes away any message left from before, so that the one found after the worker has run is the
  // worker's own.
  GetSysStat().TakePendingMessage(kind, id);
  std::thread worker([] { ShowEventMessage(1, 9150, 3); });
  // Joining first means the message has been left before it is looked for.
  worker.join();
  EXPECT_EQ(CErrorMessage::GetShownBox(), nullptr);
  ASSERT_TRUE(GetSysStat().TakePendingMessage(kind, id)) << "a worker leaves the message for the key loop";
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(id, 9150);
}

}  // namespace
