#pragma once
// Clients of the diagnostic server on the loopback address, for the tests and the benchmark.

#include "platform/Sockets.h"

#include <unistd.h>

#include <cstdint>
#include <string>

namespace qen::test {

// A loopback port nothing listens on right now.
inline std::uint16_t FreeLoopbackPort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  return ntohs(address.sin_port);
}

// A receive buffer that makes a client that reads slowly or not at all hold the reply back soon.
inline constexpr int kSmallReceiveBuffer = 4096;

// A connection to 127.0.0.1 with time limits, so a test never waits without end. It comes from
// another loopback address (127.0.0.2, ...) when told one, as another computer's would, and has a
// receive buffer of that size when told one (the system's own for 0).
class LoopbackConnection {
 public:
  explicit LoopbackConnection(std::uint16_t port, DWORD milliseconds = 20000, const char* from = nullptr,
                              int receiveBufferBytes = 0) {
    socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    SetSocketTimeouts(socket_, milliseconds, milliseconds);
    if (receiveBufferBytes > 0) {
      setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    }
    if (from) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      inet_pton(AF_INET, from, &local.sin_addr);
      bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~LoopbackConnection() { Close(); }
  LoopbackConnection(const LoopbackConnection&) = delete;
  LoopbackConnection& operator=(const LoopbackConnection&) = delete;

  bool Connected() const { return connected_; }
  bool Send(const std::string& bytes) {
    return send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  void EndSending() { shutdown(socket_, SHUT_WR); }
  int Socket() const { return socket_; }
  // Everything up to the server's close; false when the time limit or an error came first.
  bool ReceiveAll(std::string& reply) {
    char buffer[65536];
    for (;;) {
      const ssize_t count = recv(socket_, buffer, sizeof buffer, 0);
      if (count == 0) return true;
      if (count < 0) return false;
      reply.append(buffer, static_cast<std::size_t>(count));
    }
  }
  void Close() {
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
  }

 private:
  int socket_ = -1;
  bool connected_ = false;
};

// One request, the whole reply.
inline std::string Exchange(std::uint16_t port, const std::string& request) {
  LoopbackConnection connection(port);
  std::string reply;
  if (!connection.Connected() || !connection.Send(request)) return "<not sent>";
  if (!connection.ReceiveAll(reply)) reply += "<cut off>";
  return reply;
}

}  // namespace qen::test
