#include "service/dserver/DServer.h"

#include "framework/CErrorLog.h"
#include "service/dserver/DiagnosticHost.h"
#include "service/dserver/HttpRequest.h"
#include "tests/service/dserver/LoopbackClient.h"
#include "tests/service/dserver/TestPaceClocks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qen::test::Exchange;
using qen::test::LoopbackConnection;
using qen::test::TestServer;

const std::string NotFound = "<body><h1>404 Not Found</h1></body>";
const std::string Forbidden = "<body><h1>403 Forbidden</h1></body>";
const std::string BadRequest = "<body><h1>400 Bad Request</h1></body>";
const std::string NotImplemented = "<body><h1>501 Not Implemented</h1></body>";

// The body of a served file: everything after the header's empty line.
std::string Body(const std::string& reply) {
  const std::size_t end = reply.find("\r\n\r\n");
  return end == std::string::npos ? std::string("<no header>") : reply.substr(end + 4);
}

class DServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.WriteFile(server.Root() / "index.html", "<p>index</p>");
    server.WriteFile(server.Root() / "x.txt", "x text\n");
    ASSERT_TRUE(server.Start());
  }
  TestServer server;
};

TEST_F(DServerTest, FilesComeWithTheirHeaderAndNothingAnsweredGetsTheStatusPage) {
  struct Case {
    std::string request;
    std::string body;  // of a file; empty for a status page
    std::string page;
  };
  const std::vector<Case> cases = {
      {"GET / HTTP/1.1", "<p>index</p>", ""},
      {"GET  HTTP/1.1", "<p>index</p>", ""},
      {"GET /x.txt HTTP/1.1", "x text\n", ""},
      {"GET /%78.txt HTTP/1.1", "x text\n", ""},
      {"HEAD /x.txt HTTP/1.1", "x text\n", ""},
      {"POST /x.txt HTTP/1.1", "x text\n", ""},
      {"PUT /x.txt HTTP/1.1", "x text\n", ""},
      {"DELETE /x.txt HTTP/1.1", "x text\n", ""},
      {"GET /nothing HTTP/1.1", "", NotFound},
      {"LOOKUP /x.txt HTTP/1.1", "", NotFound},
      {"get / HTTP/1.1", "", NotImplemented},
      {"OPTIONS / HTTP/1.1", "", NotImplemented},
      {"GET /a/../x.txt HTTP/1.1", "", BadRequest},
      {"ICMD /x#hello HTTP/1.1", "", "hello"},
      {"ICMD /x#<script>%26 HTTP/1.1", "", "&lt;script&gt;&amp;"},
      {"", "", NotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const std::string reply = server.Get(c.request);
    if (c.body.empty()) {
      EXPECT_EQ(reply, c.page);
      continue;
    }
    ASSERT_EQ(reply.rfind("HTTP/1.1 200 OK\r\nServer: Dozuro80 version 2.50\r\nDate: ", 0), 0u) << reply;
    const std::size_t date = reply.find("Date: ") + 6;
    const std::string dateLine = reply.substr(date, reply.find("\r\n", date) - date);
    EXPECT_EQ(dateLine.size(), 28u) << dateLine;
    EXPECT_EQ(dateLine.substr(24), " GMT");
    EXPECT_NE(reply.find("\r\nConnection: close\r\n\r\n"), std::string::npos);
    EXPECT_EQ(reply.find("Content-Length"), std::string::npos);
    EXPECT_EQ(Body(reply), c.body);
  }
  EXPECT_TRUE(fs::exists(server.Root() / "x.txt")) << "DELETE serves the file, never deletes it";
}

TEST_F(DServerTest, RequestsOutOfTheFolderAreRefused) {
  const fs::path secret = server.Folder() / "secret.txt";
  server.WriteFile(secret, "SECRET-BYTES");
  fs::create_directories(server.Root() / "sub");
  fs::create_symlink(secret, server.Root() / "link.txt");
  fs::create_directory_symlink(server.Folder(), server.Root() / "up");
  struct Case {
    std::string request;
    std::string reply;
  };
  const std::string overlong(DServer::kMaxLineLength + 10, 'a');
  const std::vector<Case> cases = {
      {"GET /../secret.txt HTTP/1.1", BadRequest},
      {"GET /sub/../../secret.txt HTTP/1.1", BadRequest},
      {"GET /%2e%2e/secret.txt HTTP/1.1", Forbidden},
      {"GET /%2E%2E%2Fsecret.txt HTTP/1.1", Forbidden},
      {"GET /sub%2f%2e%2e%2f%2e%2e%2fsecret.txt HTTP/1.1", Forbidden},
      {"GET /%252e%252e/secret.txt HTTP/1.1", NotFound},
      {"GET /%252e%252e%252fsecret.txt HTTP/1.1", NotFound},
      {"GET /%2f..%2fsecret.txt HTTP/1.1", BadRequest},
      {"GET /..\\secret.txt HTTP/1.1", BadRequest},
      {"GET /%5c..%5csecret.txt HTTP/1.1", BadRequest},
      {"GET /%5c%2e%2e%5csecret.txt HTTP/1.1", Forbidden},
      {"GET /sub\\x.txt HTTP/1.1", Forbidden},
      {"GET /link.txt HTTP/1.1", Forbidden},
      {"GET /up/secret.txt HTTP/1.1", Forbidden},
      {"GET " + server.Folder().string() + "/secret.txt HTTP/1.1", NotFound},
      {"GET //etc/passwd HTTP/1.1", NotFound},
      {"GET /C:/Windows/win.ini HTTP/1.1", NotFound},
      {"GET http://127.0.0.1/../secret.txt HTTP/1.1", BadRequest},
      {"GET /x.txt%00.html HTTP/1.1", Forbidden},
      {"GET /x.txt%00 HTTP/1.1", Forbidden},
      {"GET /" + overlong + " HTTP/1.1", BadRequest},
      {"GET /x.txt HTTP/1.1\r\nX-Long: " + overlong, BadRequest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.substr(0, 80));
    const std::string reply = server.Get(c.request);
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(reply.find("SECRET"), std::string::npos);
  }
  // A request line that never ends is refused once it passes the limit, not read on and on.
  LoopbackConnection endless(server.Port());
  ASSERT_TRUE(endless.Connected());
  std::string reply;
  endless.Send("GET /" + std::string(4 * DServer::kMaxLineLength, 'b'));
  EXPECT_TRUE(endless.ReceiveAll(reply));
  EXPECT_EQ(reply, BadRequest);
}

TEST_F(DServerTest, NotificationsTellTheAnsweredAndTheUnansweredPathAndTheCounts) {
  EXPECT_EQ(Body(server.Get("GET /x.txt HTTP/1.1")), "x text\n");
  EXPECT_EQ(server.Get("GET /nothing HTTP/1.1"), NotFound);
  server.server.StopServer();
  std::vector<TestServer::Note> answered, unanswered, closed;
  for (const TestServer::Note& note : server.Notes()) {
    if (note.code == eRequestAnswered) answered.push_back(note);
    if (note.code == eNothingAnswered) unanswered.push_back(note);
    if (note.code == eConnectionClosed) closed.push_back(note);
  }
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(answered[0].text, "/x.txt");
  ASSERT_EQ(unanswered.size(), 1u);
  EXPECT_EQ(unanswered[0].text, "/nothing");
  ASSERT_EQ(closed.size(), 2u);
  // Milliseconds, bytes received ("GET /x.txt HTTP/1.1\r\n\r\n" is 23), file bytes sent. Each connection
  // has its own thread, so the two closings may come in either order.
  std::vector<std::string> counts;
  for (const TestServer::Note& note : closed) counts.push_back(note.text.substr(note.text.find(' ') + 1));
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ(counts, (std::vector<std::string>{"23 7", "25 0"}));
  EXPECT_TRUE(server.Logged("\tGET /x.txt HTTP/1.1"));
  EXPECT_TRUE(server.Logged("\tServer Stopped"));
  EXPECT_TRUE(server.Logged("\tHTTP Server Started: "));
  for (const TestServer::Note& note : server.Notes()) {
    if (note.code != eLogLine) continue;
    // yyyymmdd hh:mm:ss.mmmm and a tab.
    ASSERT_GE(note.text.size(), 23u);
    EXPECT_EQ(note.text[8], ' ');
    EXPECT_EQ(note.text[17], '.');
    EXPECT_EQ(note.text[22], '\t') << note.text;
  }
}

TEST_F(DServerTest, StartsOnceStopsOnceAndRefusesABusyPort) {
  EXPECT_FALSE(server.server.StartServer()) << "a second start while running";
  EXPECT_TRUE(server.server.IsRunning());
  DServer second(server.Port(), server.Root().string());
  std::vector<std::string> logged;
  second.observer = [&](int code, const std::string& text) {
    if (code == eLogLine) logged.push_back(text);
  };
  EXPECT_FALSE(second.StartServer());
  EXPECT_FALSE(second.IsRunning());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("\tbind() error : "), std::string::npos) << logged[0];
  second.StopServer();
  EXPECT_EQ(logged.size(), 1u) << "a stop while stopped does nothing";

  server.server.StopServer();
  EXPECT_FALSE(server.server.IsRunning());
  LoopbackConnection refused(server.Port());
  EXPECT_FALSE(refused.Connected());
  ASSERT_TRUE(server.server.StartServer()) << "a stopped server starts again";
  EXPECT_EQ(Body(server.Get("GET /x.txt HTTP/1.1")), "x text\n");
}

TEST_F(DServerTest, SlowAndSilentClientsAreTimedOut) {
  server.server.StopServer();
  server.server.receiveMilliseconds = 200;
  server.server.requestMilliseconds = 400;
  ASSERT_TRUE(server.server.StartServer());
  // Silent: no request at all, closed without a reply.
  LoopbackConnection silent(server.Port());
  std::string reply;
  EXPECT_TRUE(silent.ReceiveAll(reply));
  EXPECT_EQ(reply, "");
  // A request line without the end of its headers is answered once the time is up.
  LoopbackConnection unfinished(server.Port());
  unfinished.Send("GET /x.txt HTTP/1.1\r\nHost: a\r\n");
  EXPECT_TRUE(unfinished.ReceiveAll(reply));
  EXPECT_EQ(Body(reply), "x text\n");
  // A client trickling bytes is cut off at the request's time limit.
  LoopbackConnection trickle(server.Port(), 50);
  bool closed = false;
  for (int i = 0; i < 400 && !closed; ++i) {
    std::string nothing;
    closed = !trickle.Send("G") || trickle.ReceiveAll(nothing);
  }
  EXPECT_TRUE(closed) << "the trickling client was never cut off";
  server.server.StopServer();
  EXPECT_TRUE(server.Logged("\tNo Request."));
}

TEST_F(DServerTest, AtMostSixteenClientsAtOnceAndEveryServedRequestAnswered) {
  // Sixteen clients that say nothing fill every place.
  std::vector<std::unique_ptr<LoopbackConnection>> idle;
  for (int i = 0; i < DServer::kMaxClients; ++i) {
    idle.push_back(std::make_unique<LoopbackConnection>(server.Port()));
    ASSERT_TRUE(idle.back()->Connected());
  }
  // The next one connects, waits in the queue, and is answered once a place is free.
  std::string waited;
  std::thread next([&] { waited = Exchange(server.Port(), "GET /x.txt HTTP/1.1\r\n\r\n"); });
  idle.front()->EndSending();
  next.join();
  EXPECT_EQ(Body(waited), "x text\n");
  idle.clear();

  // 1000 requests from 200 clients at once.
  constexpr int kClients = 200;
  constexpr int kEach = 5;
  std::atomic<int> good{0};
  std::atomic<int> bad{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      for (int i = 0; i < kEach; ++i) {
        const bool file = (c + i) % 2 == 0;
        const std::string reply = Exchange(server.Port(), file ? "GET /x.txt HTTP/1.1\r\n\r\n" : "GET /HELP\r\n");
        const bool right = file ? Body(reply) == "x text\n" : reply.find("There's help for you.") != std::string::npos;
        (right ? good : bad)++;
      }
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(good.load(), kClients * kEach);
  EXPECT_EQ(bad.load(), 0);
  EXPECT_LE(server.server.PeakClients(), DServer::kMaxClients);
  EXPECT_GE(server.server.PeakClients(), 2);
}

TEST_F(DServerTest, ClientsThatSendNothingGiveTheirPlacesUp) {
  // Time limits far beyond the clients' own: only the first-byte limit can free the places.
  server.server.StopServer();
  server.server.receiveMilliseconds = 120000;
  server.server.requestMilliseconds = 120000;
  ASSERT_TRUE(server.server.StartServer());
  std::vector<std::unique_ptr<LoopbackConnection>> idle;
  for (int i = 0; i < DServer::kMaxClients; ++i) {
    idle.push_back(std::make_unique<LoopbackConnection>(server.Port()));
    ASSERT_TRUE(idle.back()->Connected());
  }
  // The next client is answered while every idle one still holds its connection open.
  EXPECT_EQ(Body(Exchange(server.Port(), "GET /x.txt HTTP/1.1\r\n\r\n")), "x text\n");
  // Each idle client was closed without a reply.
  for (auto& connection : idle) {
    std::string reply;
    EXPECT_TRUE(connection->ReceiveAll(reply));
    EXPECT_EQ(reply, "");
  }
  // A client that speaks within the time is still served in full.
  LoopbackConnection slow(server.Port());
  ASSERT_TRUE(slow.Send("GET /x.txt"));
  ASSERT_TRUE(slow.Send(" HTTP/1.1\r\n\r\n"));
  std::string reply;
  EXPECT_TRUE(slow.ReceiveAll(reply));
  EXPECT_EQ(Body(reply), "x text\n");
  server.server.StopServer();
  EXPECT_TRUE(server.Logged("\tNo Request."));
}

TEST_F(DServerTest, ClientsThatDripBytesGiveTheirPlacesUp) {
  // Sixteen clients, each of an address of its own, fill every place and send one byte every 0.4 s,
  // for 40 s unless the server lets them go first; half of them drip a request with endless headers,
  // half bytes without a line end.
  constexpr int kDrips = 100;
  std::atomic<int> released{0};
  std::atomic<int> gaveUp{0};
  std::vector<std::thread> drippers;
  for (int i = 0; i < DServer::kMaxClients; ++i) {
    drippers.emplace_back([&, i] {
      const std::string address = "127.0.0." + std::to_string(10 + i);
      LoopbackConnection dripping(server.Port(), 2000, address.c_str());
      if (!dripping.Connected()) return;
      const std::string bytes = i % 2 == 0 ? "GET /x.txt HTTP/1.1\r\nX-Drip: " + std::string(kDrips, 'd')
                                           : std::string(kDrips, 'g');
      for (int drip = 0; drip < kDrips; ++drip) {
        if (!dripping.Send(bytes.substr(static_cast<std::size_t>(drip), 1))) {
          released++;
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
      }
      gaveUp++;
    });
  }
  for (int wait = 0; wait < 2000 && server.server.PeakClients() < DServer::kMaxClients; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(server.server.PeakClients(), DServer::kMaxClients);
  // An honest request waits for a place, with no time limit of its own that could end the wait first.
  LoopbackConnection honest(server.Port(), 120000);
  ASSERT_TRUE(honest.Send("GET /x.txt HTTP/1.1\r\n\r\n"));
  std::string reply;
  EXPECT_TRUE(honest.ReceiveAll(reply));
  EXPECT_EQ(Body(reply), "x text\n");
  EXPECT_EQ(gaveUp.load(), 0) << "the request was answered only once the dripping clients stopped by themselves";
  EXPECT_EQ(server.server.PeakClients(), DServer::kMaxClients) << "the request took a place beyond the sixteen";
  for (std::thread& dripper : drippers) dripper.join();
  EXPECT_EQ(released.load(), DServer::kMaxClients) << "a dripping client kept its place to the end";
}

// The reply's pace runs this many times faster than real time, so a client's minutes on a slow link
// take seconds of the test; the clients below keep their pace in the server's time.
constexpr int kSpeed = 40;

std::chrono::microseconds ServerTime(std::chrono::microseconds real) { return real * kSpeed; }

// A client that takes its reply at its own pace in the server's time, through a small receive
// buffer, with one pause once it has taken pauseAt bytes. Whole when the server closed the reply;
// cut off when it reset it or the client's own time limit came first.
struct Taken {
  std::size_t bytes = 0;
  bool whole = false;
};

Taken TakeAtPace(std::uint16_t port, const std::string& request, long long bytesPerSecond, std::size_t pauseAt = 0,
                 std::chrono::seconds pause = {}) {
  LoopbackConnection client(port, 20000, nullptr, qen::test::kSmallReceiveBuffer);
  Taken taken;
  if (!client.Connected() || !client.Send(request)) return taken;
  const long long realPace = bytesPerSecond * kSpeed;
  auto started = std::chrono::steady_clock::now();
  char buffer[4096];
  for (;;) {
    const ssize_t count = recv(client.Socket(), buffer, sizeof buffer, 0);
    if (count <= 0) {
      taken.whole = count == 0;
      return taken;
    }
    const std::size_t before = taken.bytes;
    taken.bytes += static_cast<std::size_t>(count);
    // The pace kept on average however the thread is scheduled; the pause moves the start on.
    if (pauseAt > 0 && before < pauseAt && taken.bytes >= pauseAt) started += pause / kSpeed;
    std::this_thread::sleep_until(started + std::chrono::microseconds(static_cast<long long>(taken.bytes) *
                                                                      1000000 / realPace));
  }
}

class DServerPaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.server.replyClock = &clock;
    ASSERT_TRUE(server.Start());
  }
  // Serves a file of this many bytes and gives the size of the whole reply to a GET of it. The header's
  // size is read from a one-byte file's reply: a large one taken at full speed can stall, on a loaded
  // machine, for longer than the server's sped-up window, and be let go as a slow client would.
  std::size_t Serve(const std::string& name, std::size_t bytes) {
    server.WriteFile(server.Root() / name, "L");
    const std::string small = Exchange(server.Port(), Request(name));
    EXPECT_EQ(Body(small), "L");
    server.WriteFile(server.Root() / name, std::string(bytes, 'L'));
    return small.size() - 1 + bytes;
  }
  static std::string Request(const std::string& name) { return "GET /" + name + " HTTP/1.1\r\n\r\n"; }

  qen::test::FastPaceClock clock{kSpeed};
  TestServer server;
};

// A client on a slow link keeps its place until its reply ends, a pause of a few seconds included.
// The replies are larger than the socket buffers on the loopback address take in.
TEST_F(DServerPaceTest, AClientOnASlowLinkTakesItsWholeReply) {
  struct Case {
    const char* name;
    long long bytesPerSecond;
    std::size_t replyBytes;
    std::size_t pauseAt;
    std::chrono::seconds pause;
  };
  const std::vector<Case> cases = {
      {"50 KB a second through 8 MB", 50 * 1024, 8u << 20, 0, {}},
      {"100 KB a second through 8 MB, 10 s without a byte after 4 MB", 100 * 1024, 8u << 20, 4u << 20,
       std::chrono::seconds(10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t whole = Serve("reply.bin", c.replyBytes);
    const Taken taken = TakeAtPace(server.Port(), Request("reply.bin"), c.bytesPerSecond, c.pauseAt, c.pause);
    EXPECT_TRUE(taken.whole) << "cut off after " << taken.bytes << " bytes";
    EXPECT_EQ(taken.bytes, whole);
  }
  server.server.StopServer();
  EXPECT_FALSE(server.Logged("Diagnostic Server dropped"));
}

// A client that takes nothing, or a few hundred bytes a second, is let go within tens of seconds,
// and the error log says whom, what it asked and how far it got.
TEST_F(DServerPaceTest, AClientThatTakesTooLittleIsLetGoAndTheErrorLogSaysSo) {
  qen::test::WorkingFolder working(server.Folder());
  ErrorLog.Enable();
  struct LogOff {
    ~LogOff() { ErrorLog.Disable(); }
  } logOff;
  const std::size_t whole = Serve("large.bin", 32u << 20);
  struct Case {
    const char* name;
    long long bytesPerSecond;
  };
  const std::vector<Case> cases = {{"takes nothing", 0}, {"300 bytes a second", 300}};
  for (int i = 0; i < static_cast<int>(cases.size()); ++i) {
    const Case& c = cases[static_cast<std::size_t>(i)];
    SCOPED_TRACE(c.name);
    const auto asked = std::chrono::steady_clock::now();
    Taken taken;
    std::thread client([&] {
      if (c.bytesPerSecond > 0) {
        taken = TakeAtPace(server.Port(), Request("large.bin"), c.bytesPerSecond);
        return;
      }
      LoopbackConnection stalled(server.Port(), 20000, nullptr, qen::test::kSmallReceiveBuffer);
      stalled.Send(Request("large.bin"));
      server.AwaitLogged("Diagnostic Server dropped", i + 1, std::chrono::seconds(60));
    });
    // Tens of seconds in the server's time, a few of the test's.
    EXPECT_TRUE(server.AwaitLogged("Diagnostic Server dropped", i + 1, std::chrono::seconds(60)));
    EXPECT_LT(ServerTime(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                               asked)),
              std::chrono::seconds(90));
    client.join();
    EXPECT_FALSE(taken.whole);
  }
  ErrorLog.Disable();
  std::ifstream in(server.Folder() / "Errors.txt", std::ios::binary);
  std::stringstream log;
  log << in.rdbuf();
  // "Diagnostic Server dropped 127.0.0.1 (GET /large.bin HTTP/1.1): took N of M bytes in T s, the last
  // W s R a second (least F)", on one line of the log.
  const std::regex line(R"(\d{6}\.\d{3}\.\d{3} Diagnostic Server dropped 127\.0\.0\.1 )"
                        R"(\(GET /large\.bin HTTP/1\.1\): took (\d+) of (\d+) bytes in (\d+) s, the last (\d+) s (\d+) a second \(least (\d+)\)\r?\n)");
  const std::string text = log.str();
  int drops = 0;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), line); match != std::sregex_iterator();
       ++match, ++drops) {
    const auto number = [&](int index) { return std::stoull((*match)[index].str()); };
    SCOPED_TRACE(match->str());
    EXPECT_GT(number(1), 0u);
    EXPECT_LT(number(1), whole);
    EXPECT_EQ(number(2), whole);
    EXPECT_GE(number(3), number(4));
    EXPECT_LT(number(5), number(6));
  }
  EXPECT_EQ(drops, 2) << text;
}

// The server's clock, moved on by the test a second at a time: a client takes its reply by a schedule
// of the server's own time, so minutes of pace take a moment of the test's and no load of the machine
// changes what the server sees.
class DServerDrivenPaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.server.replyClock = &clock;
    // More than the socket buffers of both sides hold, so the reply lasts while its pace is judged.
    server.WriteFile(server.Root() / "reply.bin", std::string(kReplyBytes, 'R'));
    ASSERT_TRUE(server.Start());
  }

  // That many more bytes of the reply, as they come; false when the connection ended first.
  static bool Take(LoopbackConnection& client, std::size_t bytes, std::string& reply) {
    char buffer[4096];
    while (bytes > 0) {
      const ssize_t count = recv(client.Socket(), buffer, std::min(bytes, sizeof buffer), 0);
      if (count <= 0) return false;
      reply.append(buffer, static_cast<std::size_t>(count));
      bytes -= static_cast<std::size_t>(count);
    }
    return true;
  }

  static constexpr std::size_t kReplyBytes = 12u << 20;
  qen::test::ManualPaceClock clock;
  TestServer server;
};

// A client that takes its reply at exactly the lowest pace, 1 KB a second, keeps its place whatever
// its receive buffer, though TCP tells the server of its reads only in steps (through a large buffer,
// minutes apart); so does a faster one that pauses for less than a window. One that takes nothing is
// let go within two windows and not within the first; one a little below the lowest pace is let go
// once it has fallen a window's share behind.
TEST_F(DServerDrivenPaceTest, AClientAtTheLowestPaceKeepsItsPlace) {
  struct Case {
    const char* name;
    int receiveBuffer;  // bytes; 0: the system's own
    std::size_t bytesPerSecond;
    int pauseFrom;  // the second from which it takes nothing for pauseSeconds
    int pauseSeconds;
    int seconds;    // how long it keeps its pace; then it takes the rest at once
    int keptUntil;  // the server's second up to which it keeps its place at least
    int droppedBy;  // 0: it keeps its place to the end and takes the whole reply
  };
  const std::vector<Case> cases = {
      {"1 KB a second through a 4 KB receive buffer", qen::test::kSmallReceiveBuffer, 1024, 0, 0, 120, 120, 0},
      {"1 KB a second through the system's receive buffer", 0, 1024, 0, 0, 300, 300, 0},
      {"1 KB a second through a 1 MB receive buffer", 1 << 20, 1024, 0, 0, 600, 600, 0},
      {"2 KB a second, 15 s of them without a byte", qen::test::kSmallReceiveBuffer, 2048, 30, 15, 120, 120, 0},
      {"nothing at all", qen::test::kSmallReceiveBuffer, 0, 0, 0, 60, 20, 40},
      {"900 bytes a second, 20 KB behind after some 165 s", qen::test::kSmallReceiveBuffer, 900, 0, 0, 400, 120, 300},
  };
  int drops = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackConnection client(server.Port(), 20000, nullptr, c.receiveBuffer);
    ASSERT_TRUE(client.Send("GET /reply.bin HTTP/1.1\r\n\r\n"));
    // The reply has filled the buffers and waits for the client.
    ASSERT_TRUE(clock.AwaitWaitingReplies(1));
    std::string reply;
    std::size_t due = 0;
    int droppedAt = 0;
    for (int second = 0; second < c.seconds && droppedAt == 0; ++second) {
      // Each second's bytes are taken as the second begins.
      if (second < c.pauseFrom || second >= c.pauseFrom + c.pauseSeconds) due += c.bytesPerSecond;
      ASSERT_TRUE(Take(client, due - reply.size(), reply)) << "cut off at " << second << " s";
      ASSERT_TRUE(clock.Advance(std::chrono::seconds(1))) << second;
      if (server.AwaitLogged("Diagnostic Server dropped", drops + 1, std::chrono::milliseconds(0))) {
        droppedAt = second + 1;
      }
    }
    if (droppedAt > 0) ++drops;
    if (c.droppedBy == 0) {
      EXPECT_EQ(droppedAt, 0);
      std::string rest;
      EXPECT_TRUE(client.ReceiveAll(rest)) << "cut off after " << reply.size() + rest.size() << " bytes";
      reply += rest;
      const std::string body = Body(reply);
      EXPECT_EQ(body.size(), kReplyBytes);
      EXPECT_EQ(static_cast<std::size_t>(std::count(body.begin(), body.end(), 'R')), body.size());
      continue;
    }
    EXPECT_GT(droppedAt, c.keptUntil);
    EXPECT_LE(droppedAt, c.droppedBy);
  }
}

// Clients of one or two addresses that stall in their replies hold their places for tens of seconds,
// yet a request from another computer is answered at once: one address holds at most half the
// places, and the last free place is kept for an address that holds none.
TEST(DServerPlacesTest, StalledClientsCannotKeepAnotherAddressOut) {
  struct Case {
    const char* name;
    std::vector<const char*> stalling;  // one address per client
    const char* honest;
  };
  const std::vector<const char*> sixteenOfOne(DServer::kMaxClients, "127.0.0.1");
  std::vector<const char*> eightOfTwo(DServer::kMaxClients / 2, "127.0.0.2");
  eightOfTwo.resize(DServer::kMaxClients, "127.0.0.3");
  const std::vector<Case> cases = {
      {"sixteen from one address", sixteenOfOne, "127.0.0.2"},
      {"eight from each of two addresses", eightOfTwo, "127.0.0.4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server;
    server.WriteFile(server.Root() / "large.bin", std::string(32u << 20, 'L'));
    server.WriteFile(server.Root() / "x.txt", "x text\n");
    ASSERT_TRUE(server.Start());
    std::vector<std::unique_ptr<LoopbackConnection>> stalled;
    for (const char* address : c.stalling) {
      stalled.push_back(std::make_unique<LoopbackConnection>(server.Port(), 20000, address,
                                                                  qen::test::kSmallReceiveBuffer));
      ASSERT_TRUE(stalled.back()->Send("GET /large.bin HTTP/1.1\r\n\r\n"));
    }
    const int connected = static_cast<int>(c.stalling.size());
    ASSERT_TRUE(server.AwaitLogged("Connect on socket:", connected, std::chrono::seconds(30)));
    const auto asked = std::chrono::steady_clock::now();
    LoopbackConnection honest(server.Port(), 120000, c.honest);
    ASSERT_TRUE(honest.Send("GET /x.txt HTTP/1.1\r\n\r\n"));
    std::string reply;
    EXPECT_TRUE(honest.ReceiveAll(reply));
    EXPECT_EQ(Body(reply), "x text\n");
    // Far less than the stalled clients keep their places, and than the old drop of a stalled send.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));
  }
}

// The connections an address may not serve yet wait their turn, up to a bound; one more is turned
// away at once, another address is still answered, and the stop closes every one that waited.
TEST(DServerPlacesTest, WaitingConnectionsAreBoundedAndClosedAtTheStop) {
  TestServer server;
  server.WriteFile(server.Root() / "x.txt", "x text\n");
  // Silent clients keep their places as long as the test runs.
  server.server.firstByteMilliseconds = 120000;
  server.server.receiveMilliseconds = 120000;
  server.server.requestMilliseconds = 120000;
  ASSERT_TRUE(server.Start());
  const int served = DServer::kMaxClients / 2;
  std::vector<std::unique_ptr<LoopbackConnection>> silent;
  for (int i = 0; i < served + ClientPlaces::kMaxWaiting; ++i) {
    silent.push_back(std::make_unique<LoopbackConnection>(server.Port()));
    ASSERT_TRUE(silent.back()->Connected());
  }
  ASSERT_TRUE(server.AwaitLogged("Connect on socket:", static_cast<int>(silent.size()), std::chrono::seconds(30)));
  EXPECT_EQ(Exchange(server.Port(), "GET /x.txt HTTP/1.1\r\n\r\n"), "<body><h1>503 Service Unavailable</h1></body>");
  EXPECT_TRUE(server.Logged("\tToo many connections from 127.0.0.1: socket "));
  LoopbackConnection other(server.Port(), 20000, "127.0.0.2");
  ASSERT_TRUE(other.Send("GET /x.txt HTTP/1.1\r\n\r\n"));
  std::string reply;
  EXPECT_TRUE(other.ReceiveAll(reply));
  EXPECT_EQ(Body(reply), "x text\n");
  server.server.StopServer();
  // The first ones were served and end as any client that sent nothing at the stop; those that
  // waited get no reply.
  for (std::size_t i = 0; i < silent.size(); ++i) {
    reply.clear();
    EXPECT_TRUE(silent[i]->ReceiveAll(reply)) << i;
    if (i >= static_cast<std::size_t>(served)) {
      EXPECT_EQ(reply, "") << i;
    }
  }
}

// A host whose listing is held until the test lets it go; it then notes whether the server's stop
// returned before the listing did.
class HeldListingHost : public DiagnosticHost {
 public:
  NcListing MakeNcListing(int) override {
    std::unique_lock hold(lock);
    entered = true;
    changed.notify_all();
    changed.wait(hold, [this] { return released; });
    // A stop that returned now could have let this host go while its command still reads it.
    stopReturnedFirst = changed.wait_for(hold, std::chrono::seconds(1), [this] { return stopReturned; });
    return {true, "M30\n", {}};
  }
  void ShutDownControl() override {}

  void AwaitEntry() {
    std::unique_lock hold(lock);
    changed.wait(hold, [this] { return entered; });
  }
  void Release() { Set(released); }
  void NoteStopReturned() { Set(stopReturned); }
  bool StopReturnedFirst() {
    const std::lock_guard hold(lock);
    return stopReturnedFirst;
  }

 private:
  void Set(bool& flag) {
    const std::lock_guard hold(lock);
    flag = true;
    changed.notify_all();
  }
  std::mutex lock;
  std::condition_variable changed;
  bool entered = false;
  bool released = false;
  bool stopReturned = false;
  bool stopReturnedFirst = false;
};

// The server stops while a client is still inside a command, past the time it gives its clients: the
// stop says so and waits for the command, which still answers.
TEST(DServerStopTest, TheStopWaitsForAClientStillInsideACommand) {
  HeldListingHost host;
  TestServer server(&host);
  server.server.clientGraceMilliseconds = 50;
  ASSERT_TRUE(server.Start());
  std::string reply;
  std::thread client([&] { reply = Exchange(server.Port(), "GET /GETNCL HTTP/1.1\r\n\r\n"); });
  host.AwaitEntry();
  std::thread stopper([&] {
    server.server.StopServer();
    host.NoteStopReturned();
  });
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!server.Logged("\tOne or more client threads did not exit") && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(server.Logged("\tOne or more client threads did not exit"));
  host.Release();
  stopper.join();
  client.join();
  EXPECT_FALSE(host.StopReturnedFirst()) << "the stop returned while a command still used the host";
  EXPECT_NE(reply.find("M30"), std::string::npos) << reply;
}

}  // namespace
