// A file the converter refuses, opened through Program I/O with the real launcher and converters: the
// warning that the file was not read names the line and the cause, whole in its box, until a key answers
// it. One case for each converter program.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

#include "platform/ComboBox.h"
#include "screens/progio/FileBrowserDialog.h"
#include "screens/progio/FileTypeTable.h"
#include "tests/shell/ControlSessionTest.h"
#include "tests/support/ControlKeys.h"
#include "tests/support/SoftkeyLabels.h"

namespace {

using qen::test::control::Mill;
namespace rows = qen::test::controlrows;

// What the warning box showed, read from a thread of its own while the box holds the control's thread;
// it answers the box with F8 once it has read it.
class WarningReader {
 public:
  WarningReader() : gui_(GetCurrentThreadId()) {
    worker_ = std::thread([this] { Read(); });
  }
  ~WarningReader() {
    stop_ = true;
    worker_.join();
  }
  WarningReader(const WarningReader&) = delete;
  WarningReader& operator=(const WarningReader&) = delete;

  bool Done() const { return done_; }
  std::string caption, text, cut;
  bool stayed = false;

 private:
  void Read() {
    HWND box = nullptr;
    while (!stop_ && !(box = CErrorMessage::GetShownBox())) Sleep(2);
    if (!box) return;
    char title[200] = {};
    GetWindowText(box, title, sizeof title);
    caption = title;
    TWin* window = TWin::ObjectFromHwnd(box);
    text = window && window->GetTextA() ? window->GetTextA() : "";
    // Each line of the text against the box's inside, in the box's face.
    RECT inside{};
    GetClientRect(box, &inside);
    HDC dc = GetDC(box);
    HGDIOBJ previous = window && window->GetFont() ? SelectObject(dc, window->GetFont()) : nullptr;
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      const std::string line = text.substr(start, end - start);
      SIZE size{};
      GetTextExtentPoint32(dc, line.c_str(), static_cast<int>(line.size()), &size);
      if (size.cx > inside.right - inside.left) cut += "\"" + line + "\" is " + std::to_string(size.cx) + " wide; ";
      start = end + 1;
    }
    if (previous) SelectObject(dc, previous);
    ReleaseDC(box, dc);
    // The converter has ended when the warning shows: the box is the operator's to answer.
    stayed = CErrorMessage::GetShownBox() == box;
    PostThreadMessage(gui_, WM_KEYDOWN, static_cast<WPARAM>(KEY_F8), 0);
    while (!stop_ && CErrorMessage::GetShownBox() == box) Sleep(2);
    done_ = true;
  }

  DWORD gui_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::thread worker_;
};

struct Case {
  const char* name;
  const char* file;
  std::string text;
  const char* line;   // the line the reason names
  const char* cause;  // words of the cause
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// One refused file for each converter program.
const Case kCases[] = {
    {"KWB block program (QENQEL)", "BLOCK.KWB", std::string("PROGRAM\r\nX1\0Y2\r\n", 16), "line 2",
     "a NUL or 0xFF byte"},
    {"CAM mill G-code (QENInput)", "ARC.CNC", "G21 G90\r\nG1 X10 Y0 F300\r\nG2 X20 Y0\r\nM30\r\n", "line 3",
     "G2 or G3 without a centre (I, J, K or R): the arc has no path."},
};

constexpr int kProgIoLabel = 21, kOpenLabel = 101, kDownLabel = 68, kOpenFileLabel = 121;

class RefusedImport : public qen::test::ControlSessionTest, public ::testing::WithParamInterface<Case> {
 protected:
  // The soft key whose label reads the text, as a person finds it; 0 when none does.
  static int KeyReading(int textId) { return qen::test::KeyReading(GetLanguageText(textId)); }
};

TEST_P(RefusedImport, TheWarningNamesTheLineAndTheCauseUntilAnswered) {
  const Case& c = GetParam();
  StartControl(Mill);
  // A folder of its own for each file, as the browser lists a folder it has not listed before.
  const std::string folder = "C:\\QEN\\" + std::string(c.file, std::string(c.file).find('.'));
  std::filesystem::create_directories(TranslatePath(folder.c_str()));
  std::ofstream(TranslatePath((folder + "\\" + c.file).c_str()), std::ios::binary) << c.text;
  std::filesystem::copy_file(std::filesystem::path(InstallationFolder()) / "QENCONVERTER.INI",
                             TranslatePath("C:\\QEN\\QENCONVERTER.INI"),
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(SetBrowseDir(folder.c_str())) << c.name;
  ASSERT_NE(KeyReading(kProgIoLabel), 0);
  Press(KeyReading(kProgIoLabel));
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == rows::ProgIo; })) << c.name << State();
  ASSERT_NE(KeyReading(kOpenLabel), 0);
  Press(KeyReading(kOpenLabel));
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == rows::Open && ProgIo_Open.GetDialog(); }))
      << c.name << State();
  // The file's own type chosen in the list of types, which lists the folder's files of that type.
  const HWND dialog = ProgIo_Open.GetDialog();
  SelectFileTypeFor(GetDlgItem(dialog, eTypeList), c.file);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(eTypeList, CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, eTypeList)));
  const int down = KeyReading(kDownLabel);
  ASSERT_NE(down, 0);
  Press(down);
  // The key's release ends the repeat.
  PostMessage(GetMainWindow().Frame.GetHwnd(), WM_KEYUP, static_cast<WPARAM>(down), 0);
  const std::string file = c.file;
  ASSERT_TRUE(HandleKeysUntil([&file] {
    char name[64] = {};
    GetDlgItemText(ProgIo_Open.GetDialog(), 1000, name, sizeof name);
    return file == name;
  })) << c.name << ": the name field reads " << [] {
    char name[64] = {};
    GetDlgItemText(ProgIo_Open.GetDialog(), 1000, name, sizeof name);
    return std::string(name);
  }();
  ASSERT_NE(KeyReading(kOpenFileLabel), 0);
  WarningReader warning;
  Press(KeyReading(kOpenFileLabel));
  ASSERT_TRUE(HandleKeysUntil([&warning] { return warning.Done(); }, 120)) << c.name << State();
  EXPECT_NE(warning.caption.find("679"), std::string::npos) << c.name << ": " << warning.caption;
  const std::string words = qen::test::OneLine(warning.text);
  EXPECT_NE(words.find(c.line), std::string::npos) << c.name << ": the warning reads " << words;
  EXPECT_NE(words.find(c.cause), std::string::npos) << c.name << ": the warning reads " << words;
  EXPECT_EQ(warning.cut, "") << c.name;
  EXPECT_TRUE(warning.stayed) << c.name;
  EXPECT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == rows::Open; })) << c.name << State();
  Press(qen::test::controlkeys::Esc);
  Press(qen::test::controlkeys::Esc);
  ASSERT_TRUE(HandleKeysUntil([] { return MainScreenTable.GetCurrent() == rows::SelectMode; })) << c.name << State();
}

INSTANTIATE_TEST_SUITE_P(EachConverter, RefusedImport, ::testing::ValuesIn(kCases));

}  // namespace
