// Transfers through a stand-in for the serial transfer program: what each way of its ending shows,
// and what stays of the transferred file.

#include "screens/progio/SerialTransfer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "settings/CConfig.h"
#include "tests/screens/progio/gui/OutsidePrograms.h"
#include "tests/support/WidgetTest.h"

namespace {

namespace fs = std::filesystem;
using qen::test::DialogueRecorder;
using qen::test::ReadWholeFile;

// The port and speed set here, COM1 and 4800, differ from the values put back afterwards, so their
// appearance in the recorded command shows that the transfer reads the configuration. The
// configuration is shared, which is why TearDown sets it back.
class SerialTransferTest : public qen::test::WidgetTest {
 protected:
  void SetUp() override {
    GetConfig().RS232COMPort = 1;
    GetConfig().RS232BaudRate = 4800;
  }
  void TearDown() override {
    GetConfig().RS232COMPort = 2;
    GetConfig().RS232BaudRate = 9600;
    WidgetTest::TearDown();
  }
  // The program leaves a received file when asked and ends with the code; none: it is missing.
  void UseTransferProgram(std::optional<int> exitCode, bool writesFile) const {
    installation.RemoveProgram("QENComm");
    if (exitCode) installation.AddProgram("QENComm", *exitCode, writesFile ? "printf 'G0 X1\\r\\n' > " + Host("22448067.GCD") + "\n" : "");
  }
  std::string Host(const std::string& name) const { return (drive / name).string(); }

  qen::test::OwnInstallation installation;
  // The host folder that plays drive C:, so "C:\22448067.GCD" is found here as 22448067.GCD.
  // QEN_ROOT has to be set before the fixture is built, as a path cannot be made from a null
  // pointer.
  fs::path drive = fs::path(std::getenv("QEN_ROOT")) / "C";
};

TEST_F(SerialTransferTest, ReceiveReactsToTheTransferProgramsEnd) {
  struct Case {
    const char* name;
    std::optional<int> exitCode;
    bool writesFile;
    int result;
    bool fileLeft;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"program missing counts as received", std::nullopt, false, 0, false,
       {"show 824", "show 1061", "pause 500", "show 0"}},
      {"received", 0, true, 0, true, {"show 824", "show 1061", "pause 500", "show 0"}},
      {"stopped by the operator leaves no file", 5, true, 5, false, {"show 824", "tell 9184"}},
      {"failed transfer", 7, false, 7, false, {"show 824", "tell 9186"}},
  };
  for (const Case& c : cases) {
    // A file or command line left by the previous case would otherwise satisfy the checks of this
    // one.
    fs::remove(drive / "22448067.GCD");
    fs::remove(drive / "QEN" / "command.txt");
    UseTransferProgram(c.exitCode, c.writesFile);
    DialogueRecorder recorder;
    EXPECT_EQ(ReceiveFile("C:\\22448067.GCD", recorder.Dialogue()), c.result) << c.name;
    EXPECT_EQ(fs::exists(drive / "22448067.GCD"), c.fileLeft) << c.name;
    EXPECT_EQ(recorder.said, c.said) << c.name;
    if (c.exitCode) {
      EXPECT_EQ(ReadWholeFile(drive / "QEN" / "command.txt"), "QENComm r C:\\22448067.GCD COM1 4800") << c.name;
    }
  }
}

// SendFile returns nothing, so the messages are the only sign of the outcome. A missing program
// looks the same as a successful send. A stop by the operator is shown for 2000 and then cleared,
// where receiving reports the same text 9184 with "tell".
TEST_F(SerialTransferTest, SendShowsOnlyWhatWentWrong) {
  struct Case {
    const char* name;
    std::optional<int> exitCode;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"program missing shows nothing", std::nullopt, {"show 1048", "show 0"}},
      {"sent", 0, {"show 1048", "show 0"}},
      {"stopped by the operator", 5, {"show 1048", "show 9184", "pause 2000", "show 0"}},
      {"failed transfer", 9, {"show 1048", "tell 9186"}},
  };
  // Written once for all cases: SendFile must leave the file whole each time, as deleting it is
  // the caller's task.
  std::ofstream(drive / "22448067.QEN", std::ios::binary) << "program";
  for (const Case& c : cases) {
    fs::remove(drive / "QEN" / "command.txt");
    UseTransferProgram(c.exitCode, false);
    DialogueRecorder recorder;
    SendFile("C:\\22448067.QEN", recorder.Dialogue());
    EXPECT_EQ(recorder.said, c.said) << c.name;
    EXPECT_EQ(ReadWholeFile(drive / "22448067.QEN"), "program") << c.name;
    if (c.exitCode) {
      EXPECT_EQ(ReadWholeFile(drive / "QEN" / "command.txt"), "QENComm s C:\\22448067.QEN COM1 4800") << c.name;
    }
  }
}

}  // namespace
