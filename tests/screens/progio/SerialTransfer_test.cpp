/*
 * Checks the temporary file name chosen for each type and direction of a serial transfer, and the
 * command line made from direction, file and port.
 */
#include "screens/progio/SerialTransfer.h"

#include <gtest/gtest.h>

#include "settings/CConfig.h"

namespace {

TEST(SerialTransferFiles, NameTheFileAndTheLine) {
  struct Case {
    const char* type;
    bool receive;
    const char* file;
  };
  const Case cases[] = {
      {".GCD", true, "C:\\TempRS232.GCD"},
      {".gcd", true, "C:\\TempRS232.gcd"},
      {".QEN", true, "C:\\22448067.QEN"},
      {".GCD", false, "C:\\22448067.GCD"},
      {".NC", false, "C:\\22448067.NC"},
  };
  for (const Case& c : cases) EXPECT_EQ(SerialTemporaryFile(c.type, c.receive), c.file) << c.type << c.receive;
  // The port number ends up as COM1 in both lines.
  GetConfig().RS232COMPort = 1;
  EXPECT_EQ(SerialCommandLine(true, "C:\\TempRS232.GCD"), "r C:\\TempRS232.GCD COM1 9600");
  EXPECT_EQ(SerialCommandLine(false, "C:\\22448067.QEN"), "s C:\\22448067.QEN COM1 9600");
  // The configuration outlives this test, so later ones find port 2.
  GetConfig().RS232COMPort = 2;
}

}  // namespace
