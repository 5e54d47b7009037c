/*
 * Serves files and diagnostic commands over HTTP, one request per connection, with one listening
 * thread and one thread per served client. StartServer copies the settings into a State that the
 * threads share, so changing the DServer afterwards affects only the next start. A connection
 * passes from Listen to Admit, where it gets a place, waits or is refused; a served one goes
 * through Serve, CloseClient and LeavePlace, which starts the next in line. The State's lock
 * guards the places, the sockets and the stop flags. StopServer returns only after the listening
 * thread has seen all clients leave.
 */
#include "service/dserver/DServer.h"

#include "service/dserver/ClientPlaces.h"
#include "framework/CErrorLog.h"
#include "platform/Message.h"
#include "platform/Sockets.h"
#include "platform/Time.h"
#include "service/dserver/DError.h"
#include "service/dserver/HttpRequest.h"
#include "service/dserver/IcmdCommands.h"
#include "service/dserver/PaceClock.h"
#include "service/dserver/ReplyPace.h"
#include "service/dserver/ServedPath.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// A burst of connections waits here until the listen thread takes each in.
constexpr int kListenBacklog = SOMAXCONN;
// How much of a request line a log line of the error log quotes.
constexpr std::size_t kQuotedRequest = 40;
constexpr int kMaxRequestBytes = 65536;
constexpr std::size_t kFileChunk = 16384;
// The drain in CloseClient ends at this time or at kDrainBytes, whichever comes first.
constexpr DWORD kDrainMilliseconds = 1000;
constexpr std::size_t kDrainBytes = 65536;
// How long StopServer waits before it logs a time-out; it still joins the thread afterwards.
constexpr auto kListenJoin = std::chrono::milliseconds(10000);

// An address of any other family gives an empty string.
std::string DottedAddress(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
  } else if (address.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
  }
  return text;
}

// The text is in UTC but carries no zone; ServeFile adds the GMT.
std::string HttpDate() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[40] = {};
  std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &utc);
  return text;
}

bool SendAll(ReplyPace& pace, SOCKET socket, const char* data, std::size_t length) {
  return pace.Send(socket, data, length) == ReplyPace::Sent::eAll;
}

bool SendAll(ReplyPace& pace, SOCKET socket, const std::string& text) {
  return SendAll(pace, socket, text.data(), text.size());
}

// One attempt without a pace check: a client that does not take the page just misses it.
// MSG_NOSIGNAL keeps a closed connection from raising SIGPIPE, which would end the process by
// default.
void SendStatus(SOCKET socket, int index) {
  const std::string page = StatusPage(index);
  if (!page.empty()) (void)send(socket, page.data(), page.size(), MSG_NOSIGNAL);
}

using Clock = std::chrono::steady_clock;

// Whether the peer sends something (or closes) before the deadline; a silent peer is not waited for longer.
bool ArrivesBefore(SOCKET socket, Clock::time_point deadline) {
  for (;;) {
    // Worked out anew on each pass, so a wait interrupted by a signal is not extended. Past the
    // deadline it becomes 0 and poll only looks whether something is there already.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd wait{socket, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // the receive that follows reports the fault
  }
}

Clock::time_point After(DWORD milliseconds) { return Clock::now() + std::chrono::milliseconds(milliseconds); }

// Where a request stands after its bytes so far.
enum class Received { eIncomplete, eComplete, eTooLong };

// Looks at all bytes so far each time. For "GET / HTTP/1.1", "Host: a" and an empty line, each
// ended by CR LF, the request line ends at 14 and the first LF is at 15. The header line starts at
// 16 with length 8 including its CR, and the next has length 1 and is just a CR, so the request is
// complete.
Received Judge(const std::string& bytes) {
  // The explicit length 3 makes the zero byte one of the characters searched for; without it the
  // literal would end there.
  const std::size_t lineEnd = bytes.find_first_of(std::string_view("\r\n\0", 3));
  if (lineEnd == std::string::npos) {
    // Without a line end the request may still grow, but once past the limit no further byte can
    // make the line acceptable.
    return bytes.size() > static_cast<std::size_t>(DServer::kMaxLineLength) ? Received::eTooLong
                                                                            : Received::eIncomplete;
  }
  if (lineEnd > static_cast<std::size_t>(DServer::kMaxLineLength)) return Received::eTooLong;
  // An empty line, or a request line without a version, has no header lines after it.
  if (lineEnd == 0 || bytes[lineEnd] == '\0') return Received::eComplete;
  if (std::string_view(bytes).substr(0, lineEnd).find(" HTTP/") == std::string_view::npos) return Received::eComplete;
  // Header lines, each within the line limit, up to the empty line.
  std::size_t at = bytes.find('\n', lineEnd);
  while (at != std::string::npos) {
    const std::size_t start = at + 1;
    const std::size_t next = bytes.find('\n', start);
    const std::size_t length = (next == std::string::npos ? bytes.size() : next) - start;
    if (length > static_cast<std::size_t>(DServer::kMaxLineLength)) return Received::eTooLong;
    // The last line has no end yet, so whether it is the empty one cannot be told before more
    // bytes arrive.
    if (next == std::string::npos) break;
    if (length == 0 || (length == 1 && bytes[start] == '\r')) return Received::eComplete;
    at = next;
  }
  // The limit on the total stops a client that sends short header lines without end.
  return bytes.size() > static_cast<std::size_t>(kMaxRequestBytes) ? Received::eTooLong : Received::eIncomplete;
}

}  // namespace

struct DServer::State {
  // The settings down to paceClock are filled in before the listening thread starts and not
  // changed afterwards, so the threads read them without the lock.
  UINT message = 0;
  HWND window = nullptr;
  std::string root;
  DiagnosticHost* host = nullptr;
  std::function<void(int, const std::string&)> observer;
  DWORD receiveMilliseconds = 0;
  DWORD sendMilliseconds = 0;
  DWORD requestMilliseconds = 0;
  DWORD firstByteMilliseconds = 0;
  DWORD clientGraceMilliseconds = 0;
  PaceRule pace;
  SteadyPaceClock steadyClock;
  // Null means that Serve uses steadyClock.
  PaceClock* paceClock = nullptr;

  std::mutex lock;
  // One condition stands for several events: a place given up, the stop and the end of listening.
  // So it is always signalled with notify_all, and waiters check their own state after waking.
  std::condition_variable changed;
  ClientPlaces places;
  bool stopping = false;
  bool listenEnded = false;
  // Holds waiting and refused connections as well as served ones until they are closed, so that
  // StopServer can reach them all.
  std::set<SOCKET> sockets;

  SOCKET listenSocket = INVALID_SOCKET;
  std::thread listenThread;
  std::uint16_t boundPort = 0;

  // The texts that notifications point to; the next one of its kind overwrites it.
  std::mutex notifyLock;
  std::string answeredPath;
  std::string unansweredPath;
  std::string logLine;
  int closeCounts[3] = {};

  void Notify(int code, const std::string& text, const int* counts = nullptr);
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The error's text comes from the recipient's string table; the control's module has none.
  void LogError(const char* text, int /*error*/) { Log("%s : %s", text, ""); }

  void Listen(const std::shared_ptr<State>& self);
  void Admit(const std::shared_ptr<State>& self, std::unique_ptr<ClientRequest> request);
  void StartClient(const std::shared_ptr<State>& self, std::unique_ptr<ClientRequest> request);
  // True when the client was dropped for taking its reply too slowly.
  bool Serve(ClientRequest& request);
  // 1 answered, 0 not answered, -1 refused.
  int ServeByMethod(ClientRequest& request, ReplyPace& pace);
  int ServeFile(ClientRequest& request, ReplyPace& pace);
  bool RunIcmdCommand(ClientRequest& request, ReplyPace& pace);
  bool ReceiveRequest(ClientRequest& request, std::string& bytes, bool& tooLong);
  void LogSlowReader(const ClientRequest& request, const ReplyPace& pace);
  // Closes the connection and reports it; the place it held is the caller's to give up.
  void CloseClient(ClientRequest& request, bool dropped);
  void LeavePlace(const std::shared_ptr<State>& self, const ClientRequest& request);
};

// Posting returns before the window has read the message, so the data pointer must lead to a
// member of State and not to the caller's text. The lock keeps two threads from writing the same
// member at once.
void DServer::State::Notify(int code, const std::string& text, const int* counts) {
  const void* data = nullptr;
  {
    const std::lock_guard hold(notifyLock);
    switch (code) {
      case eConnectionClosed:
        // For this code the caller must pass three counts; the other codes leave the pointer null
        // and use the text.
        std::copy(counts, counts + 3, closeCounts);
        data = closeCounts;
        break;
      case eRequestAnswered:
        answeredPath = text;
        data = answeredPath.c_str();
        break;
      case eNothingAnswered:
        unansweredPath = text;
        data = unansweredPath.c_str();
        break;
      default:
        logLine = text;
        data = logLine.c_str();
        break;
    }
    if (window) PostMessage(window, message, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(data));
  }
  // Called after notifyLock is released, so an observer that causes another notification does not
  // block on it. It runs on whichever thread reports.
  if (observer) observer(code, text);
}

void DServer::State::Log(const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  // A longer text is cut to 255 characters.
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char stamp[48];
  // The milliseconds fill four digits: 45 ms is written as .0045.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d %02d:%02d:%02d.%04d\t", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond, now.wMilliseconds);
  Notify(eLogLine, std::string(stamp) + text);
}

// Returns false when there is no request to answer, and true when the bytes should be judged
// further, even if they are incomplete. With tooLong set, Serve answers with the bad-request
// status instead of parsing them.
bool DServer::State::ReceiveRequest(ClientRequest& request, std::string& bytes, bool& tooLong) {
  // Each wait is bounded by the request's deadline, so bytes dripping in cannot stretch it.
  const auto deadline = After(requestMilliseconds);
  char buffer[4096];
  tooLong = false;
  // The first byte has a time limit of its own, so a connection that says nothing can be given up
  // sooner than one that has begun its request.
  if (!ArrivesBefore(request.socket, std::min(After(firstByteMilliseconds), deadline))) return false;
  for (;;) {
    const Received judged = Judge(bytes);
    if (judged == Received::eTooLong) {
      tooLong = true;
      return true;
    }
    if (judged == Received::eComplete) return true;
    // A time-out after the request line still answers it; headers are not needed.
    const bool lineComplete = bytes.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
    if (!ArrivesBefore(request.socket, std::min(After(receiveMilliseconds), deadline))) return lineComplete;
    // Does not block even if poll reported data that is no longer there; the loop then waits again
    // within the deadline.
    const ssize_t count = recv(request.socket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (count == 0) return true;  // the peer has said all it will
    if (count < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      Log("recv() failed.");
      return false;
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
    request.bytesReceived += static_cast<int>(count);
  }
}

// The result steers Serve: 0 means no such file, so the path is tried as a command; -1 means
// refused, which rules the command out too.
int DServer::State::ServeFile(ClientRequest& request, ReplyPace& pace) {
  const ServedPath served = ResolveServedPath(request.root, request.path);
  if (served.kind == ServedPath::eRefused) return -1;
  if (served.kind != ServedPath::eFile) return 0;
  request.filePath = served.file;
  // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link at this moment,
  // even if it was not one when the path was resolved.
  const int file = open(served.file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (file < 0) return 0;
  const std::string header = "HTTP/1.1 200 OK\r\nServer: Dozuro80 version 2.50\r\nDate: " + HttpDate() +
                             " GMT\r\nConnection: close\r\n\r\n";
  struct stat status {};
  // Used for the slow-reader log. The header gives no length: the client knows the file's end by
  // the end of the connection, which CloseClient brings about.
  request.replyBytes = header.size() + (fstat(file, &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0);
  bool answered = true;
  // A client that stops taking the reply still counts as answered, so Serve does not go on to try
  // the path as a command or add a status page to a half-sent file.
  if (SendAll(pace, request.socket, header)) {
    char chunk[kFileChunk];
    for (bool first = true;; first = false) {
      const ssize_t count = read(file, chunk, sizeof chunk);
      if (count < 0) {
        SendStatus(request.socket, eStatusServerError);
        if (first) answered = false;
        break;
      }
      if (count == 0) break;
      if (!SendAll(pace, request.socket, chunk, static_cast<std::size_t>(count))) break;
      request.fileBytesSent += static_cast<int>(count);
    }
  }
  if (close(file) != 0) Log("Error closing file: %d", errno);
  return answered ? 1 : 0;
}

int DServer::State::ServeByMethod(ClientRequest& request, ReplyPace& pace) {
  // Returning 0 at once sends Serve straight to the command table, with no file looked for.
  if (request.method == eLookup) return 0;
  if (request.method == eIcmd) {
    const std::string fragment = EscapeHtml(request.fragment);
    request.replyBytes = fragment.size();
    return SendAll(pace, request.socket, fragment) ? 1 : 0;
  }
  return ServeFile(request, pace);
}

// False covers both an unknown command and a reply that was not taken whole; Serve tells the two
// apart as far as needed by asking the pace.
bool DServer::State::RunIcmdCommand(ClientRequest& request, ReplyPace& pace) {
  const IcmdCommand* command = FindIcmdCommand(request.path);
  if (!command) return false;
  request.method = eIcmd;
  // The handler writes into request.reply and has returned before the first byte is sent, so the
  // full size is known by then.
  IcmdCall call{request, request.reply, host};
  command->handler(call);
  request.replyBytes = request.reply.size();
  return SendAll(pace, request.socket, request.reply);
}

void DServer::State::LogSlowReader(const ClientRequest& request, const ReplyPace& pace) {
  std::string asked = request.requestLine.substr(0, kQuotedRequest);
  // The dots are added only when something was cut: a line of exactly 40 characters is quoted
  // whole.
  if (asked.size() < request.requestLine.size()) asked += "...";
  char line[256];
  // The parameter pace is this reply's measurement and hides the member of the same name, which is
  // the rule; hence this->pace for the least rate.
  std::snprintf(line, sizeof line,
                "Diagnostic Server dropped %s (%s): took %zu of %zu bytes in %.0f s, the last %.0f s %zu a second "
                "(least %zu)",
                request.peer.c_str(), asked.c_str(), pace.BytesTaken(), request.replyBytes, pace.Seconds(),
                pace.BehindSeconds(), pace.BehindBytesPerSecond(), this->pace.lowestBytesPerSecond);
  // Passed as an argument and not as the format, because the quoted request may contain percent
  // signs.
  Log("%s", line);
  ErrorLog.Log(line);
}

bool DServer::State::Serve(ClientRequest& request) {
  SetSocketTimeouts(request.socket, receiveMilliseconds, sendMilliseconds);
  std::string bytes;
  bool tooLong = false;
  if (!ReceiveRequest(request, bytes, tooLong)) {
    Log("No Request.");
    return false;
  }
  // A status of 0 means the line was parsed and the request's fields are filled in; any other
  // value is the page to send.
  const int status = tooLong ? static_cast<int>(eStatusBadRequest) : ParseRequestLine(request, bytes, root);
  if (status != 0) {
    SendStatus(request.socket, status);
    return false;
  }
  Log("%s", request.requestLine.c_str());
  // One measurement covers the whole request, so whatever a file attempt found out about the
  // client still counts when a command is tried.
  ReplyPace pace(this->pace, paceClock ? *paceClock : steadyClock);
  int answered = ServeByMethod(request, pace);
  // A refused path, -1, is not tried as a command, nor is one whose client is already too slow.
  if (answered == 0 && !pace.TooSlow()) answered = RunIcmdCommand(request, pace) ? 1 : 0;
  if (answered == 1) {
    Notify(eRequestAnswered, request.path);
  } else {
    Notify(eNothingAnswered, request.path);
    // A client about to be dropped gets no status page; CloseClient resets its connection.
    if (!pace.TooSlow()) SendStatus(request.socket, answered < 0 ? eStatusForbidden : eStatusNotFound);
  }
  if (pace.TooSlow()) LogSlowReader(request, pace);
  return pace.TooSlow();
}

void DServer::State::CloseClient(ClientRequest& request, bool dropped) {
  Log("Closing socket: %d", request.socket);
  if (dropped) {
    // Its reply is cut off anyway: reset the connection, so the bytes it did not take are let go at
    // once rather than kept sending to it after the close.
    const linger reset{1, 0};
    setsockopt(request.socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  } else {
    // The client learns the reply is whole from the end of our sending; what it still sends is read
    // and dropped (a little, for a short while), so closing on unread bytes does not reset the reply away.
    shutdown(request.socket, SHUT_WR);
  }
  // One deadline for the whole drain, so a client dripping bytes cannot keep its place.
  const auto deadline = After(std::min<DWORD>(receiveMilliseconds, kDrainMilliseconds));
  char discard[4096];
  // A client that sent nothing got no reply to protect: its place is given up at once.
  for (std::size_t drained = 0; !dropped && request.bytesReceived > 0 && drained < kDrainBytes;) {
    if (!ArrivesBefore(request.socket, deadline)) break;
    const ssize_t count = recv(request.socket, discard, sizeof discard, MSG_DONTWAIT);
    // A count of 0 means the peer has closed its side. An interrupted or empty receive goes back
    // to waiting, still under the one deadline.
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) break;
    if (count > 0) drained += static_cast<std::size_t>(count);
  }
  {
    // Forgetting and closing the socket happen under one lock: after the close the system may give
    // the same number to a new connection, and StopServer must not find the old entry and shut
    // that one down.
    const std::lock_guard hold(lock);
    sockets.erase(request.socket);
    if (closesocket(request.socket) != 0) LogError("closesocket()", WSAGetLastError());
  }
  // Milliseconds since the accept, bytes received and bytes of file content sent; headers, status
  // pages and command replies are not in the last count.
  const int counts[3] = {static_cast<int>(GetTickCount() - request.acceptTicks), request.bytesReceived,
                         request.fileBytesSent};
  Notify(eConnectionClosed, std::to_string(counts[0]) + " " + std::to_string(counts[1]) + " " +
                                std::to_string(counts[2]), counts);
}

void DServer::State::LeavePlace(const std::shared_ptr<State>& self, const ClientRequest& request) {
  std::vector<std::unique_ptr<ClientRequest>> admitted;
  {
    const std::lock_guard hold(lock);
    places.Leave(request.peer);
    // During a stop nobody is moved up: the requests still waiting are left for the listening
    // thread to close.
    if (!stopping) admitted = places.AdmitWaiting();
    // Wakes the listening thread, which may be waiting for a descriptor to become free or for the
    // last client to go.
    changed.notify_all();
  }
  // Started after the lock is released, because a thread that cannot be started leads back into
  // LeavePlace, which takes the same lock.
  for (auto& next : admitted) StartClient(self, std::move(next));
}

void DServer::State::StartClient(const std::shared_ptr<State>& self, std::unique_ptr<ClientRequest> request) {
  // The thread owns the request once it runs; a thread that did not start leaves it to us.
  ClientRequest* const handed = request.release();
  try {
    // Detached, so no one joins it: its end is known by the place it gives up. The captured self
    // keeps the State alive for as long as the thread runs.
    std::thread([self, handed] {
      const std::unique_ptr<ClientRequest> served(handed);
      const bool dropped = self->Serve(*served);
      self->CloseClient(*served, dropped);
      // Comes last, because once the last place is given up a waiting StopServer may return and
      // the host and the observer may go.
      self->LeavePlace(self, *served);
    }).detach();
  } catch (const std::system_error&) {
    const std::unique_ptr<ClientRequest> unserved(handed);
    Log("Couldn't start client thread");
    CloseClient(*unserved, false);
    LeavePlace(self, *unserved);
  }
}

void DServer::State::Admit(const std::shared_ptr<State>& self, std::unique_ptr<ClientRequest> request) {
  ClientPlaces::Admission admission;
  {
    const std::lock_guard hold(lock);
    // Entered before the decision, so a connection that has to wait can also be reached by a stop.
    sockets.insert(request->socket);
    admission = places.Arrive(request);
  }
  // A served request is moved away here and the next line returns for it and for a queued one;
  // below, only a refused request is left, which Arrive has not touched.
  if (admission == ClientPlaces::Admission::eServed) StartClient(self, std::move(request));
  if (admission != ClientPlaces::Admission::eRefused) return;
  Log("Too many connections from %s: socket %d refused.", request->peer.c_str(), request->socket);
  SendStatus(request->socket, eStatusUnavailable);
  // A request left unread would turn the close into a reset, which may overtake the page.
  char unread[4096];
  (void)recv(request->socket, unread, sizeof unread, MSG_DONTWAIT);
  // No LeavePlace follows, since a refused connection was given no place.
  CloseClient(*request, false);
}

void DServer::State::Listen(const std::shared_ptr<State>& self) {
  for (;;) {
    {
      const std::lock_guard hold(lock);
      if (stopping) break;
    }
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    const SOCKET socket = accept(listenSocket, reinterpret_cast<sockaddr*>(&peer), &peerLength);
    if (socket == INVALID_SOCKET) {
      // Copied at once, before another call can change errno.
      const int error = errno;
      // ECONNABORTED concerns one peer that gave up before it was accepted; listening goes on.
      if (error == EINTR || error == ECONNABORTED) continue;
      if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
        // Out of descriptors or memory for now: accept again once a client has gone, or a little later.
        std::unique_lock hold(lock);
        // Gives up the lock while waiting, so a client can leave and free its descriptor. Without
        // this pause the loop would spin on the same error.
        changed.wait_for(hold, std::chrono::milliseconds(100));
        if (stopping) break;
        continue;
      }
      // Any other error ends the listening, including the one that StopServer brings about by
      // shutting the listening socket down.
      break;
    }
    // Keeps programs started by this process from inheriting the connection and holding it open.
    fcntl(socket, F_SETFD, FD_CLOEXEC);
    auto request = std::make_unique<ClientRequest>();
    request->socket = socket;
    request->acceptTicks = GetTickCount();
    request->peer = DottedAddress(peer);
    request->peerIsLoopback = IsLoopbackAddress(peer);
    Log("Connect on socket:%d from:%s", socket, request->peer.c_str());
    Admit(self, std::move(request));
  }
  std::vector<std::unique_ptr<ClientRequest>> unserved;
  {
    const std::lock_guard hold(lock);
    // Nothing is queued after this, as only this thread admits connections. Those taken out held
    // no place, so they are closed without LeavePlace.
    unserved = places.TakeWaiting();
  }
  for (auto& request : unserved) CloseClient(*request, false);
  std::unique_lock hold(lock);
  const auto noClients = [&] { return places.Served() == 0; };
  if (!changed.wait_for(hold, std::chrono::milliseconds(clientGraceMilliseconds), noClients)) {
    // Log calls the observer, which must not run under the lock that the leaving clients need.
    hold.unlock();
    Log("One or more client threads did not exit");
    hold.lock();
    // A client still inside a command may reach the host and the observer, which may go once the stop
    // has returned: it is waited for. Its request's time limits bound the wait.
    changed.wait(hold, noClients);
  }
  // Set only when no client is served any more; StopServer takes it as the sign that the end is
  // complete.
  listenEnded = true;
  changed.notify_all();
}

DServer::DServer(std::uint16_t port, std::string root) : port(port), root(std::move(root)) {}

DServer::~DServer() {
  StopServer();
  // One WSACleanup for each successful InitWinSock, which a restart calls again; the server is
  // stopped first, as its threads use the sockets.
  for (; winSockStarts > 0; --winSockStarts) WSACleanup();
}

void DServer::InitWinSock() {
  WSADATA data{};
  if (WSAStartup(MAKEWORD(2, 0), &data) != 0) throw DError("Failed to Initialize WinSock.", __FILE__, __LINE__);
  ++winSockStarts;
}

// The State is kept after a stop, so this and PeakClients go on telling about the last run until
// the next start.
std::uint16_t DServer::BoundPort() const { return state ? state->boundPort : 0; }

int DServer::PeakClients() const {
  if (!state) return 0;
  const std::lock_guard hold(state->lock);
  return state->places.Peak();
}

// Returns false if the server already runs or a step fails. Everything is built in a fresh State
// that replaces the old one only at the end, so a failed start leaves the previous State in place.
bool DServer::StartServer() {
  if (running) return false;
  auto fresh = std::make_shared<State>();
  fresh->message = message;
  fresh->window = window;
  fresh->root = root.empty() ? "/WebPages" : root;
  fresh->host = host;
  fresh->observer = observer;
  fresh->receiveMilliseconds = receiveMilliseconds;
  fresh->sendMilliseconds = sendMilliseconds;
  fresh->requestMilliseconds = requestMilliseconds;
  fresh->firstByteMilliseconds = firstByteMilliseconds;
  fresh->clientGraceMilliseconds = clientGraceMilliseconds;
  fresh->pace = {replyWindowMilliseconds, lowestReplyBytesPerSecond};
  fresh->paceClock = replyClock;

  std::uint16_t chosen = port;
  // Port 0 stands for the system's http service, or 80 if none is listed; the table holds the port
  // in network byte order.
  if (chosen == 0) {
    const servent* service = getservbyname("http", "tcp");
    chosen = service ? ntohs(static_cast<std::uint16_t>(service->s_port)) : 80;
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  // With AI_PASSIVE and no address given, the socket listens on all local addresses.
  hints.ai_flags = AI_NUMERICSERV | AI_PASSIVE;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(chosen);
  if (getaddrinfo(bindAddress.empty() ? nullptr : bindAddress.c_str(), service.c_str(), &hints, &found) != 0 ||
      !found) {
    fresh->Log("bind() error : %s", bindAddress.c_str());
    return false;
  }
  const SOCKET listening = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listening == INVALID_SOCKET) {
    freeaddrinfo(found);
    fresh->LogError("Could not create listen socket", WSAGetLastError());
    return false;
  }
  const int yes = 1;
  // Must be set before bind: it lets a restart take the port again while closed connections of the
  // last run still linger.
  setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  const int bound = bind(listening, found->ai_addr, found->ai_addrlen);
  freeaddrinfo(found);
  if (bound != 0) {
    fresh->LogError("bind() error", WSAGetLastError());
    closesocket(listening);
    return false;
  }
  if (listen(listening, kListenBacklog) != 0) {
    fresh->LogError("listen() error", WSAGetLastError());
    closesocket(listening);
    return false;
  }
  // Asks the socket itself for the port it was bound to.
  sockaddr_storage local{};
  socklen_t localLength = sizeof local;
  getsockname(listening, reinterpret_cast<sockaddr*>(&local), &localLength);
  fresh->boundPort = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(local).sin6_port
                                                       : reinterpret_cast<sockaddr_in&>(local).sin_port);
  // Must be stored before the thread starts, since Listen uses it at once.
  fresh->listenSocket = listening;
  try {
    fresh->listenThread = std::thread([self = fresh] { self->Listen(self); });
  } catch (const std::system_error& error) {
    fresh->Log("Could not create listening thread: %d", error.code().value());
    closesocket(listening);
    return false;
  }
  // The name and address are only for the log line; if the look-up fails the address stays empty
  // and the server runs all the same.
  char name[256] = {};
  DWORD size = sizeof name;
  GetComputerName(name, &size);
  std::string dotted;
  addrinfo v4{};
  v4.ai_family = AF_INET;
  addrinfo* address = nullptr;
  if (getaddrinfo(name, nullptr, &v4, &address) == 0 && address) {
    dotted = DottedAddress(*reinterpret_cast<const sockaddr_storage*>(address->ai_addr));
    freeaddrinfo(address);
  }
  fresh->Log("HTTP Server Started: %s [%s] on port %d", name, dotted.c_str(), fresh->boundPort);
  state = std::move(fresh);
  running = true;
  return true;
}

// The order matters: stopping is set first, so that a thread woken by the shutdowns finds it, then
// the clients' reading ends, and last the blocked accept is released.
void DServer::StopServer() {
  if (!running) return;
  {
    const std::lock_guard hold(state->lock);
    state->stopping = true;
    // Clients waiting for their request give up at once; those sending may finish.
    for (const SOCKET client : state->sockets) shutdown(client, SHUT_RD);
    state->changed.notify_all();
  }
  // Only shut down here and closed after the join, so its number cannot be reused while the
  // listening thread may still call accept on it.
  shutdown(state->listenSocket, SHUT_RDWR);
  {
    std::unique_lock hold(state->lock);
    // The time-out only writes a log line; the join below still waits for as long as the last
    // client takes.
    if (!state->changed.wait_for(hold, kListenJoin, [&] { return state->listenEnded; })) {
      hold.unlock();
      state->Log("TIMEOUT waiting for ListenThread");
    }
  }
  // Once the listen thread has ended no client thread is left inside a request.
  if (state->listenThread.joinable()) state->listenThread.join();
  closesocket(state->listenSocket);
  state->listenSocket = INVALID_SOCKET;
  running = false;
  state->Log("Server Stopped");
}
