// The drawing export of Program I/O: the program's curve file is written whole and handed to the
// drawing option's program, which is started with the target and the control's units.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/SysStat.h"
#include "events/CurveFileWalk.h"
#include "platform/DrivePaths.h"
#include "screens/progio/SaveProgram.h"
#include "tests/screens/progio/gui/BrowserActionTest.h"

namespace {

namespace fs = std::filesystem;
using qen::test::BrowserActionTest;
using qen::test::DialogueRecorder;
using qen::test::ReadWholeFile;

class DrawingExport : public BrowserActionTest {};

TEST_F(DrawingExport, TheCurveFileGoesToTheDrawingProgram) {
  struct Case {
    const char* name;
    int exitCode;
    bool exported;
  } cases[] = {{"the drawing program converts", 0, true}, {"the drawing program fails", 3, false}};
  // Appending keeps whatever the settings file already holds. The 106 in this line is expected
  // again in the command line checked below.
  std::ofstream(*folder / "QENCONVERTER.INI", std::ios::binary | std::ios::app) << "DXF MILL        .DXF 106\r\n";
  const std::string curve = TranslatePath(kCurveFilePath);
  GetSysStat().SetMetric();
  for (const Case& c : cases) {
    // Both files are removed before each case, so the second cannot pass on what the first left
    // behind.
    fs::remove(curve);
    fs::remove(*folder / "handed.crv");
    GetProgramDoc(0).Reset("0");
    LoadProgram(2);
    // A name unlike the one entered below shows whether the save renamed the program: it becomes
    // PART on success and stays P when the drawing program fails.
    GetProgramDoc(0).name = "P";
    // The stand-in copies the curve file it finds when it is started.
    installation.AddProgram("QENDXF", c.exitCode, "cp '" + curve + "' handed.crv\n");
    Show();
    Enter("PART");
    SelectFileTypeFor(Control(eTypeList), "0.DXF");
    DialogueRecorder recorder;
    std::string saved;
    EXPECT_EQ(SaveSelected(screen, saved, recorder.Dialogue()), c.exported) << c.name;
    EXPECT_EQ(GetProgramDoc(0).name, c.exported ? "PART" : "P") << c.name;
    if (c.exported) {
      EXPECT_EQ(recorder.said, (std::vector<std::string>{"show 740", "show 0"})) << c.name;
    }
    // The checks from here on run for the failing case too, as the program is started and handed
    // the curve file before its exit code is known.
    const std::string command = ReadWholeFile(*folder / "command.txt");
    const std::string start = "QENDXF , 100, C:\\QEN\\T\\PART.DXF, 106, ";
    EXPECT_EQ(command.substr(0, start.size()), start) << c.name << ": the drawing program was started";
    EXPECT_EQ(command.substr(command.size() - 3), ", 1") << c.name << ": the control shows millimetres";
    const std::string written = ReadWholeFile(curve);
    // Stops here on a short file, since taking the last 4 bytes of one with fewer than 4 would
    // throw.
    ASSERT_GE(written.size(), 8u) << c.name;
    EXPECT_EQ(ReadWholeFile(*folder / "handed.crv"), written) << c.name << ": the file was whole when handed on";
    // The length 4 is given because the mark contains zero bytes, and a string built from the
    // literal alone would end at the first of them.
    EXPECT_EQ(written.substr(written.size() - 4), std::string("\x64\0\0\0", 4)) << c.name << ": it ends with its end mark";
  }
}

}  // namespace
