// Requests per second and the 99th percentile latency of the diagnostic server on the loopback
// address: a 1 MB file and the status page, with 1, 4 and 16 clients at once.

#include "service/dserver/DServer.h"
#include "tests/service/dserver/Loopback.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each client sends these one after another in every iteration, so 16 clients make 16 * 20 = 320
// requests per iteration.
constexpr int kRequestsPerClient = 20;

// One request, read to the server's close; the bytes received.
std::size_t Fetch(std::uint16_t port, const std::string& request) {
  qen::test::LoopbackConnection connection(port);
  std::string reply;
  // A failed connect, send or receive gives 0, which is below every minimum passed to Serve and so
  // counts as a short reply.
  if (!connection.Connected() || !connection.Send(request) || !connection.ReceiveAll(reply)) return 0;
  return reply.size();
}

class BenchServer {
 public:
  BenchServer() : root(fs::temp_directory_path() / ("qen-bench-dserver-" + std::to_string(getpid()))) {
    fs::create_directories(root);
    std::ofstream(root / "big.bin", std::ios::binary) << std::string(1 << 20, 'x');
    server.root = root.string();
    // Another process can take the free port before the server binds it, so up to five ports are
    // tried. If none works, Serve reports the error.
    for (int attempt = 0; attempt < 5 && !server.IsRunning(); ++attempt) {
      server.port = qen::test::FreeLoopbackPort();
      server.StartServer();
    }
  }
  ~BenchServer() {
    // Stopped first, so that the server is no longer running when its directory goes.
    server.StopServer();
    fs::remove_all(root);
  }
  fs::path root;
  DServer server{0, ""};
};

BenchServer& Server() {
  // Built on the first call and shared by all runs. Serve makes that call before its timed loop,
  // so the start-up is not measured.
  static BenchServer server;
  return server;
}

void Serve(benchmark::State& state, const std::string& request, std::size_t expectedAtLeast) {
  const int clients = static_cast<int>(state.range(0));
  const std::uint16_t port = Server().server.BoundPort();
  if (!Server().server.IsRunning()) {
    state.SkipWithError("the server did not start");
    return;
  }
  std::vector<double> latencies;
  std::mutex lock;
  std::size_t shortReplies = 0;
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
      threads.emplace_back([&] {
        // Collected per thread and merged once at the end, so that no client waits for the lock
        // between its requests.
        std::vector<double> mine;
        std::size_t shortOnes = 0;
        for (int i = 0; i < kRequestsPerClient; ++i) {
          const auto start = std::chrono::steady_clock::now();
          if (Fetch(port, request) < expectedAtLeast) ++shortOnes;
          mine.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        const std::lock_guard hold(lock);
        latencies.insert(latencies.end(), mine.begin(), mine.end());
        shortReplies += shortOnes;
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  if (shortReplies > 0) state.SkipWithError("some replies were cut short");
  std::sort(latencies.begin(), latencies.end());
  // 20 latencies give index 20 * 99 / 100 = 19, the slowest one; 320 give index 316.
  const double p99 = latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
  state.counters["requests/s"] =
      benchmark::Counter(static_cast<double>(latencies.size()), benchmark::Counter::kIsRate);
  state.counters["p99_ms"] = p99;
}

// The file's 1,048,576 bytes plus at least 60 for the response head: 1,048,636 in all.
void BM_OneMegabyteFile(benchmark::State& state) { Serve(state, "GET /big.bin HTTP/1.1\r\n\r\n", (1u << 20) + 60); }
void BM_StatusPage(benchmark::State& state) { Serve(state, "GET /nothing HTTP/1.1\r\n\r\n", 30); }

// The work runs on the client threads, so wall time, not the benchmark thread's CPU time, has to
// set the rate.
BENCHMARK(BM_OneMegabyteFile)->Arg(1)->Arg(4)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatusPage)->Arg(1)->Arg(4)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
