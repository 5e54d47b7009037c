/*
 * Runs DeleteDirectoryTree on real folders of the host that stand for drive C:. Each case builds a
 * small tree from a list of names, deletes one path given in the control's notation, and then
 * compares the result with the entries that must be left and those that must be gone. A folder
 * outside the drive is the target of the links and must survive every case.
 */
#include "screens/progio/FileManagement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/MachineFolders.h"
#include "tests/support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

class DeleteDirectoryTreeTest : public MachineFolders {
 protected:
  // Entries below C:\ on the host: a name ending in '/' is a folder, "name>target" a link.
  void Build(const std::vector<std::string>& entries) const {
    // Entries are made in the order given. A link needs its parent folder to exist already, so
    // "T/A/" has to stand before "T/A/LINK>target".
    for (const std::string& entry : entries) {
      const std::size_t arrow = entry.find('>');
      if (arrow != std::string::npos) {
        fs::create_directory_symlink(entry.substr(arrow + 1), root_ / "C" / entry.substr(0, arrow));
      } else if (entry.back() == '/') {
        fs::create_directories(root_ / "C" / entry);
      } else {
        Write("C/" + entry, "data");
      }
    }
  }
};

TEST_F(DeleteDirectoryTreeTest, RemovesWhatItMayAndNeverLeavesTheTree) {
  const qen::test::TestFolder outside("outside");
  std::ofstream(outside / "KEEP.QEN") << "outside";
  // A link target is used as written, not placed below C, so this host path leads out of the tree.
  const std::string away = outside.Path().string();
  struct Case {
    const char* name;
    std::vector<std::string> tree;
    const char* path;
    bool removed;
    std::vector<std::string> left;  // below C:\ on the host afterwards
    std::vector<std::string> gone;
  };
  const Case cases[] = {
      {"empty folder", {"T/"}, "C:\\T", true, {}, {"T"}},
      {"other letters", {"T/A/P.QEN"}, "c:/t", true, {}, {"T"}},
      {"nested folders and files", {"T/A/B/", "T/A/B/P.QEN", "T/A/Q.QEN", "T/R.GCD", "T/C/"}, "C:\\T", true, {}, {"T"}},
      {"hidden file kept deep inside", {"T/A/B/.HIDDEN", "T/A/B/P.QEN", "T/R.GCD"}, "C:\\T", false,
       {"T/A/B/.HIDDEN"}, {"T/A/B/P.QEN", "T/R.GCD"}},
      {"link to a folder outside goes as a link", {"T/A/", "T/A/LINK>" + away, "T/P.QEN"}, "C:\\T", true, {}, {"T"}},
      {"link named as the folder is refused", {"LINK>" + away}, "C:\\LINK", false, {"LINK"}, {}},
      {"drive root refused", {"T/P.QEN"}, "C:\\", false, {"T/P.QEN"}, {}},
      {"drive refused", {"T/P.QEN"}, "C:", false, {"T/P.QEN"}, {}},
      {"parent of the drive refused", {"T/P.QEN"}, "C:\\T\\..\\..", false, {"T/P.QEN"}, {}},
      {"missing folder", {}, "C:\\NONE", false, {}, {}},
  };
  for (const Case& c : cases) {
    // Starts each case from a drive that holds only QEN, so nothing a refused deletion left behind
    // reaches the next case.
    fs::remove_all(root_ / "C");
    fs::create_directories(root_ / "C" / "QEN");
    Build(c.tree);
    EXPECT_EQ(DeleteDirectoryTree(c.path), c.removed) << c.name;
    // symlink_status looks at the link itself, while a plain exists would follow it and report on
    // the target.
    for (const std::string& entry : c.left)
      EXPECT_TRUE(fs::exists(fs::symlink_status(root_ / "C" / entry))) << c.name << ": " << entry;
    for (const std::string& entry : c.gone)
      EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "C" / entry))) << c.name << ": " << entry;
    EXPECT_TRUE(fs::exists(outside / "KEEP.QEN")) << c.name;
  }
}

}  // namespace
