/*
 * Checks both directions between Windows drive paths and host paths: TranslatePath turns a drive
 * path into a host path, and DrivePathOf names a host path by its drive or gives nullopt. Several
 * tests move the process's current folder, which decides what a path without a drive or a root
 * means, so the order of the steps inside them matters.
 */
#include "platform/DrivePaths.h"

#include "tests/platform/MachineFolders.h"

namespace {

namespace fs = std::filesystem;

using DrivePaths = MachineFolders;

// Resolves links and dots without needing the last parts to exist, so that two spellings of one
// place compare equal even for a file that is not there.
std::string Absolute(const std::string& path) { return fs::weakly_canonical(fs::absolute(path)).string(); }

TEST_F(DrivePaths, WindowsPathsLandInTheDriveFolders) {
  Write("A/slave.bin", "x");
  Write("C/QEN/qenconfig.INI", "x");
  Write("C/QEN/Programs/Part1.QEN", "x");
  struct Case {
    const char* windows;
    std::string host;
  };
  // A part that exists takes the spelling on disk, so SLAVE.BIN finds slave.bin; one that matches
  // nothing keeps the case given. C: and C:programs go on from the current folder, and dots cannot
  // climb above the drive's root.
  const Case cases[] = {
      {"C:\\QEN\\X", Host("C/QEN/X")},
      {"c:/qen/x", Host("C/QEN/x")},
      {"A:/SLAVE.BIN", Host("A/slave.bin")},
      {"A:TOOLTABLE.qen", Host("A/TOOLTABLE.qen")},
      {".\\QENConfig.ini", Host("C/QEN/qenconfig.INI")},
      {"QENCONFIG.INI", Host("C/QEN/qenconfig.INI")},
      {"C:programs\\PART1.qen", Host("C/QEN/Programs/Part1.QEN")},
      {"\\QEN\\PROGRAMS", Host("C/QEN/Programs")},
      {"C:\\..\\..\\QEN", Host("C/QEN")},
      {"C:\\QEN\\Programs\\..\\X", Host("C/QEN/X")},
      {"C:\\", Host("C")},
      {"C:", Host("C/QEN")},
  };
  for (const Case& c : cases) EXPECT_EQ(Absolute(TranslatePath(c.windows)), Absolute(c.host)) << c.windows;
}

TEST_F(DrivePaths, DriveVariablesAndLowerCaseFoldersAreHonoured) {
  fs::create_directories(root_ / "d");
  EXPECT_EQ(DriveFolder('D'), Host("d"));
  const std::string elsewhere = Host("elsewhere");
  ScopedEnvironment drive("QEN_DRIVE_E", elsewhere);
  EXPECT_EQ(TranslatePath("E:\\file.txt"), elsewhere + "/file.txt");
}

TEST_F(DrivePaths, RelativeSettingsStayPutWhenTheCurrentFolderMoves) {
  ScopedEnvironment install("QEN_INSTALL_DIR", Host("bin"));
  ScopedEnvironment root("QEN_ROOT", "../relative");
  ScopedEnvironment drive("QEN_DRIVE_D", "d-drive");
  fs::create_directories(root_ / "relative/C/QEN");
  EXPECT_EQ(Absolute(TranslatePath("C:\\QEN\\x")), Absolute(Host("relative/C/QEN/x")));
  // A QEN_ROOT of ../relative taken from this new current folder would now mean
  // relative/C/relative; taken from the install folder bin it stays the same.
  fs::current_path(root_ / "relative/C/QEN");
  EXPECT_EQ(Absolute(TranslatePath("C:\\QEN\\x")), Absolute(Host("relative/C/QEN/x")));
  EXPECT_EQ(Absolute(TranslatePath("D:\\y")), Absolute(Host("bin/d-drive/y")));
  EXPECT_EQ(DrivePathOf(fs::current_path().string()), "C:\\QEN");
}

TEST_F(DrivePaths, HostFoldersOnADriveShowAsDrivePaths) {
  EXPECT_EQ(DrivePathOf(Host("C/QEN")), "C:\\QEN");
  EXPECT_EQ(DrivePathOf(Host("C")), "C:\\");
  EXPECT_EQ(DrivePathOf(Host("A/x/y")), "A:\\x\\y");
  EXPECT_EQ(DrivePathOf("/"), std::nullopt);
  // Cx starts with the letters of the drive folder C, so a match must end at a whole folder name.
  EXPECT_EQ(DrivePathOf(Host("Cx")), std::nullopt);
}

TEST_F(DrivePaths, TheDeepestDriveFolderNamesAHostPath) {
  // A drive placed inside another by its variable, a lower-case drive folder and one that is a link.
  fs::create_directories(root_ / "C/QEN/usb");
  fs::create_directories(root_ / "d/x");
  fs::create_directories(root_ / "elsewhere/y");
  fs::create_directory_symlink(root_ / "elsewhere", root_ / "E");
  ScopedEnvironment usb("QEN_DRIVE_F", Host("C/QEN/usb"));
  struct Case {
    std::string host;
    std::optional<std::string> drivePath;
  };
  // The usb folder lies in both C: and F:, and the deeper one wins. The linked drive is recognised
  // by its target as well as by its link.
  const Case cases[] = {
      {Host("C/QEN/usb/p.QEN"), "F:\\p.QEN"},
      {Host("C/QEN/p.QEN"), "C:\\QEN\\p.QEN"},
      {Host("d/x"), "D:\\x"},
      {Host("elsewhere/y"), "E:\\y"},
      {Host("E/y"), "E:\\y"},
      {Host("Z/none"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DrivePathOf(c.host), c.drivePath) << c.host;
  fs::current_path(root_ / "C/QEN/usb");
  EXPECT_EQ(TranslatePath("\\new.QEN"), Host("C/QEN/usb") + "/new.QEN") << "the root of the current drive";
  EXPECT_EQ(Absolute(TranslatePath("C:q.QEN")), Absolute(Host("C/q.QEN"))) << "C: is not the current drive";
}

TEST_F(DrivePaths, OutsideEveryDriveALeadingSeparatorIsAHostPath) {
  fs::current_path(fs::temp_directory_path());
  EXPECT_EQ(TranslatePath(Host("C/QEN")), Host("C/QEN"));
  EXPECT_EQ(Absolute(TranslatePath("A:x")), Absolute(Host("A/x")));
}

}  // namespace
