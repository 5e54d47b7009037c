#pragma once
// The diagnostic HTTP server of the control: files of its folder, status pages and the ICMD
// commands, one request per connection. It listens on the loopback address unless told another,
// serves at most kMaxClients connections at once and at most half of them from one address
// (ClientPlaces.h), and gives each client time limits for its request and a lowest pace for its
// reply: a client on a slow link keeps its place while it takes its reply, a stuck one is let go.

#include "platform/WinTypes.h"
#include "service/dserver/ClientPlaces.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class DiagnosticHost;
class PaceClock;

// Notification codes, posted as wParam of the notification message.
enum DServerNotification { eConnectionClosed = 1025, eRequestAnswered = 1026, eNothingAnswered = 1027, eLogLine = 1028 };

class DServer {
 public:
  static constexpr int kMaxClients = ClientPlaces::kMaxClients;
  static constexpr int kMaxLineLength = 8192;

  DServer(std::uint16_t port = 80, std::string root = "C:/httproot");
  ~DServer();
  DServer(const DServer&) = delete;
  DServer& operator=(const DServer&) = delete;

  // Throws DError "Failed to Initialize WinSock." when the sockets do not start.
  void InitWinSock();
  // True when the server runs afterwards; false without change when it ran already.
  bool StartServer();
  void StopServer();
  bool IsRunning() const { return running; }
  // The port bound by the last start (the chosen one when the port was 0 and no service gave one).
  std::uint16_t BoundPort() const;
  // The most clients that were served at the same time since the start.
  int PeakClients() const;

  HWND window = nullptr;
  UINT message = 0;
  std::uint16_t port;
  std::string root;  // host folder; "/WebPages" when empty
  std::string bindAddress = "127.0.0.1";
  // Time limits of each client's receives and of a status page's send; the whole request must arrive within
  // requestMilliseconds, however slowly its bytes trickle in. What a client still sends after its
  // reply is read and dropped for at most 1 s in all.
  DWORD receiveMilliseconds = 5000;
  DWORD sendMilliseconds = 5000;
  DWORD requestMilliseconds = 10000;
  // A client that sends nothing at all within this gives its place up, so idle connections cannot
  // keep the places from clients that have something to ask.
  DWORD firstByteMilliseconds = 1000;
  // A client must keep taking its reply at lowestReplyBytesPerSecond while the reply lasts, judged at
  // the end of every window of replyWindowMilliseconds (ReplyPace.h): one that falls behind that rate by
  // more than a window's share (or than twice its receive window, when that is more) is dropped and the
  // drop logged. The lowest pace is far below any link's, so a slow link keeps its client to the end of
  // the reply, as does a client that takes exactly the lowest pace; a client that takes nothing is gone
  // within two windows when its receive window is small. Its places held, it cannot keep out another
  // address.
  DWORD replyWindowMilliseconds = 20000;
  std::size_t lowestReplyBytesPerSecond = 1024;
  // The clock the replies' pace is judged by; the steady clock when none is given. Tests give their own.
  PaceClock* replyClock = nullptr;
  // How long a stop waits for the clients still served before it logs that they did not end; it then
  // waits on until they have, so that none outlives the host or the observer.
  DWORD clientGraceMilliseconds = 5000;
  DiagnosticHost* host = nullptr;
  // Every notification also reaches this, with its text (the counts of 1025 as "ms bytes sent").
  std::function<void(int code, const std::string& text)> observer;

  struct State;

 private:
  std::shared_ptr<State> state;
  int winSockStarts = 0;
  bool running = false;
};
