#pragma once
// A diagnostic server of the test's own on a free loopback port, with a folder of its own.

#include "service/dserver/DServer.h"
#include "tests/service/dserver/Loopback.h"
#include "tests/support/TestFolder.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace qen::test {

// A server on a free loopback port, serving a folder of the test's own; every notification kept.
class TestServer {
 public:
  explicit TestServer(DiagnosticHost* host = nullptr) : folder_("dserver"), root_(folder_ / "www") {
    std::filesystem::create_directories(root_);
    server.host = host;
    server.root = root_.string();
    server.observer = [this](int code, const std::string& text) {
      const std::lock_guard hold(lock_);
      notes_.push_back({code, text});
      noted_.notify_all();
    };
  }
  ~TestServer() { server.StopServer(); }

  // Another test may take the probed port first; a few fresh ports settle it.
  bool Start() {
    for (int attempt = 0; attempt < 5; ++attempt) {
      server.port = FreeLoopbackPort();
      if (server.StartServer()) return true;
    }
    return false;
  }
  std::uint16_t Port() const { return server.BoundPort(); }
  std::string Get(const std::string& requestLine) { return Exchange(Port(), requestLine + "\r\n\r\n"); }

  struct Note {
    int code;
    std::string text;
  };
  std::vector<Note> Notes() {
    const std::lock_guard hold(lock_);
    return notes_;
  }
  bool Logged(const std::string& text) { return LogCount(text) > 0; }
  // False when the server has not logged the text that many times within the bound.
  bool AwaitLogged(const std::string& text, int times, std::chrono::milliseconds bound) {
    std::unique_lock hold(lock_);
    return noted_.wait_for(hold, bound, [&] { return CountLocked(text) >= times; });
  }

  const std::filesystem::path& Folder() const { return folder_.Path(); }
  const std::filesystem::path& Root() const { return root_; }
  void WriteFile(const std::filesystem::path& path, const std::string& content) const {
    std::ofstream(path, std::ios::binary) << content;
  }

  DServer server{0, ""};

 private:
  TestFolder folder_;
  std::filesystem::path root_;
  int LogCount(const std::string& text) {
    const std::lock_guard hold(lock_);
    return CountLocked(text);
  }
  int CountLocked(const std::string& text) const {
    int count = 0;
    for (const Note& note : notes_) count += note.code == eLogLine && note.text.find(text) != std::string::npos;
    return count;
  }

  std::mutex lock_;
  std::condition_variable noted_;
  std::vector<Note> notes_;
};

}  // namespace qen::test
