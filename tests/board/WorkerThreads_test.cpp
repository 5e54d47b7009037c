#include "SlaveFixture.h"

#include "board/SysStat.h"
#include "board/WorkerThreads.h"
#include "platform/Time.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

class KeyRecorder : public WorkerThreadHost {
 public:
  void PostKey(int key) override {
    std::lock_guard guard(mutex);
    keys.push_back(key);
  }
  void Log(const std::string&) override {}
  void NoteForegroundWindow() override {}
  void RestoreForegroundWindow() override {}
  bool IsEscapePressed() override { return false; }
  bool WaitModeKey(DWORD milliseconds) override {
    Sleep(milliseconds);
    return false;
  }
  void StartConverterApi() override { ++serverStarts; }
  void StopServer() override { ++serverStops; }

  bool Saw(int key) {
    std::lock_guard guard(mutex);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }

  std::mutex mutex;
  std::vector<int> keys;
  std::atomic<int> serverStarts{0};
  std::atomic<int> serverStops{0};
};

TEST(WorkerThreads, RunTheEmulatorAndEndByTheirFlagWhenStopped) {
  RecordingHost host;
  host.logging = false;
  CSlave slave;
  slave.SetHost(host);
  ASSERT_EQ(slave.Init(), 0);
  SysStat status;
  KeyRecorder keys;
  WorkerThreads threads(slave, status, keys);
  threads.Start();
  for (int worker = 0; worker < SysStat::eWorkerCount; ++worker) {
    EXPECT_NE(status.GetWorker(worker).handle, nullptr) << worker;
  }
  EXPECT_EQ(keys.serverStarts, 1);

  // The poll threads start the emulator: it answers and reports its banner.
  for (int i = 0; i < 500 && std::string(slave.GetFirmwareID()) != "DEMO V.2.0"; ++i) Sleep(10);
  EXPECT_STREQ(slave.GetFirmwareID(), "DEMO V.2.0");
  slave.ServoGo();
  slave.SetFeedRate(6000);
  slave.LinearMove(1, 0, 0);
  for (int i = 0; i < 500 && !keys.Saw(325); ++i) Sleep(10);
  EXPECT_TRUE(keys.Saw(325)) << "the status thread reports the board running out of work";

  threads.Stop();
  for (int worker = 0; worker < SysStat::eWorkerCount; ++worker) {
    EXPECT_EQ(status.GetWorker(worker).handle, nullptr) << worker << " was joined";
    EXPECT_EQ(status.GetWorker(worker).id, 0u) << worker;
  }
  EXPECT_EQ(keys.serverStops, 1);
}

}  // namespace
