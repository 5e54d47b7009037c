#pragma once
// Message boxes in front of the main window, the process working in a folder of the test's own so that
// the error log there tells which box was shown.

#include "framework/CErrorLog.h"
#include "tests/support/TestFolder.h"
#include "tests/support/WidgetTest.h"
#include "widgets/MainWindow.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace qen::test {

class LoggedBoxTest : public WidgetTest {
 protected:
  void SetUp() override {
    folder = std::make_unique<TestFolder>("boxes");
    working = std::make_unique<WorkingFolder>(folder->Path());
    ErrorLog.Enable();
    ErrorLog.Start();
    GetMainWindow();
  }
  void TearDown() override {
    ErrorLog.End();
    working.reset();
    folder.reset();
    WidgetTest::TearDown();
  }
  std::string Log() const {
    std::ifstream in(*folder / "Errors.txt", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  std::unique_ptr<TestFolder> folder;
  std::unique_ptr<WorkingFolder> working;
};

}  // namespace qen::test
