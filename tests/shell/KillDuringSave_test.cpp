// Saves killed at random moments: the program and the settings file are each found whole, old or new,
// and no copy stays behind after the next start. QEN_KILL_ROUNDS sets the kills per file (default 20;
// 150 for the long run by hand).

#include "platform/FileReplace.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kChild = std::string(QEN_INSTALL_DIR) + "/QENSaveChild";

std::string ReadSavedBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The child with its output on a pipe; killed and reaped with the object.
class SavingChild {
 public:
  SavingChild(const std::string& what, int rounds) {
    int ends[2];
    if (pipe(ends) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    const std::string count = std::to_string(rounds);
    char* const arguments[] = {const_cast<char*>(kChild.c_str()), const_cast<char*>(what.c_str()),
                               const_cast<char*>(count.c_str()), nullptr};
    if (posix_spawn(&pid_, kChild.c_str(), &actions, nullptr, arguments, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    output_ = ends[0];
  }
  ~SavingChild() {
    Kill();
    if (output_ >= 0) close(output_);
  }
  SavingChild(const SavingChild&) = delete;
  SavingChild& operator=(const SavingChild&) = delete;

  bool Started() const { return pid_ > 0; }
  // Blocks until the child has finished that many more saves; false when it ended first.
  bool AwaitSaves(int count) {
    for (int got = 0; got < count;) {
      char marks[16];
      const ssize_t n = read(output_, marks, std::min<std::size_t>(sizeof marks, static_cast<std::size_t>(count - got)));
      if (n <= 0) return false;
      got += static_cast<int>(n);
    }
    return true;
  }
  // The exit code, or -1 when killed.
  int Kill() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGKILL);
    return Reap();
  }
  int Reap() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

// Names beside the target that belong to it: copies of a save in progress or cut short.
std::vector<std::string> Strays(const fs::path& folder, const std::string& target) {
  std::vector<std::string> strays;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != target && name.rfind(target, 0) == 0) strays.push_back(name);
  }
  return strays;
}

int KillRounds() {
  const char* text = std::getenv("QEN_KILL_ROUNDS");
  const int rounds = text ? std::atoi(text) : 0;
  return rounds > 0 ? rounds : 20;
}

TEST(KillDuringSave, TheFileIsWholeOldOrNewAndNoCopyOutlivesTheNextStart) {
  struct Case {
    const char* what;
    const char* file;
  };
  const Case cases[] = {{"program", "BIG.QEN"}, {"settings", "QENConfig.ini"}};
  const int rounds = KillRounds();
  std::mt19937 random(std::random_device{}());
  for (const Case& c : cases) {
    qen::test::TestFolder folder(std::string("kill-") + c.what);
    const qen::test::WorkingFolder working(folder.Path());
    // The two contents the child alternates between, as whole saves leave them.
    std::string whole[2];
    for (int n = 1; n <= 2; ++n) {
      SavingChild child(c.what, n);
      ASSERT_TRUE(child.Started()) << kChild;
      ASSERT_TRUE(child.AwaitSaves(n)) << c.what;
      ASSERT_EQ(child.Reap(), 0) << c.what;
      whole[n - 1] = ReadSavedBytes(folder / c.file);
    }
    ASSERT_NE(whole[0], whole[1]);
    int torn = 0;
    int straysSeen = 0;
    for (int round = 0; round < rounds; ++round) {
      SavingChild child(c.what, 0);
      ASSERT_TRUE(child.Started());
      ASSERT_TRUE(child.AwaitSaves(1 + static_cast<int>(random() % 3))) << c.what << " round " << round;
      // The kill lands at a random moment of the next save; this pause only picks the moment.
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
      child.Kill();
      const std::string found = ReadSavedBytes(folder / c.file);
      if (found != whole[0] && found != whole[1]) ++torn;
      straysSeen += static_cast<int>(Strays(folder.Path(), c.file).size());
    }
    EXPECT_EQ(torn, 0) << c.what << ": files neither old nor new after " << rounds << " kills";
    RemoveStaleCopies(folder.Path().string());
    EXPECT_EQ(Strays(folder.Path(), c.file), std::vector<std::string>{}) << c.what;
    std::cout << c.what << ": " << rounds << " kills, " << torn << " torn files, " << straysSeen
              << " copies seen right after a kill\n";
  }
}

}  // namespace
