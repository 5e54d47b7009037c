// Every test program runs on a machine of its own. CTest starts one process per test case, many at once:
// with a fresh machine root each process has its own settings, logs, board files and named events, and
// none of them lands in the machine folder beside the installation that every test program would share.
// Linked into every test program; a test that needs a second machine makes a MachineRoot of its own.

#include "tests/support/OwnMachine.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class OwnMachine final : public ::testing::Environment {
 public:
  void SetUp() override {
    // The installation CTest names, so that a test program run by hand finds its language texts too.
    setenv("QEN_INSTALL_DIR", QEN_INSTALL_DIR, 0);
    machine_ = std::make_unique<qen::test::MachineRoot>("own-machine");
  }
  void TearDown() override { machine_.reset(); }

 private:
  std::unique_ptr<qen::test::MachineRoot> machine_;
};

[[maybe_unused]] ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new OwnMachine);
// Taken before any test moves into a machine folder, so pictures land where the program started.
[[maybe_unused]] const std::filesystem::path& startFolder = qen::test::StartFolder();

}  // namespace
