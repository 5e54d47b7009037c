#pragma once
// A slow link on the loopback address: a relay that passes a client's bytes to the server at once and
// the server's reply back at a fixed pace, through small buffers, so the server meets the link's pace
// as it meets a slow network's. A reset of either side is passed on as a reset.

#include "platform/Sockets.h"
#include "tests/service/dserver/Loopback.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace qen::test {

class SlowLink {
 public:
  SlowLink(std::uint16_t serverPort, long long bytesPerSecond) : serverPort_(serverPort), pace_(bytesPerSecond) {
    listening_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listening_, 4);
    socklen_t length = sizeof address;
    getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    relay_ = std::thread([this] { Relay(); });
  }
  ~SlowLink() {
    stopping_ = true;
    shutdown(listening_, SHUT_RDWR);
    relay_.join();
    close(listening_);
  }
  SlowLink(const SlowLink&) = delete;
  SlowLink& operator=(const SlowLink&) = delete;

  // Where the client connects.
  std::uint16_t Port() const { return port_; }
  // The bytes of the server's reply passed to the last client so far.
  long long Passed() const { return passed_; }

 private:
  static constexpr int kBuffer = 4096;

  static sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }
  static void Reset(int connection) {
    const linger reset{1, 0};
    setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  }

  // One client at a time, each until either side ends.
  void Relay() {
    while (!stopping_) {
      const int client = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      setsockopt(server, SOL_SOCKET, SO_RCVBUF, &kBuffer, sizeof kBuffer);
      sockaddr_in address = Loopback(serverPort_);
      if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) Pass(client, server);
      close(server);
      close(client);
    }
  }

  void Pass(int client, int server) {
    const auto started = std::chrono::steady_clock::now();
    passed_ = 0;
    char buffer[kBuffer];
    while (!stopping_) {
      pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (poll(ends, 2, 100) <= 0) continue;
      if (ends[0].revents) {
        const ssize_t count = recv(client, buffer, sizeof buffer, 0);
        if (count <= 0) {
          if (count < 0) Reset(server);
          return;
        }
        send(server, buffer, static_cast<std::size_t>(count), MSG_NOSIGNAL);
      }
      if (!ends[1].revents) continue;
      const ssize_t count = recv(server, buffer, sizeof buffer, 0);
      if (count <= 0) {
        if (count < 0) Reset(client);
        return;
      }
      const ssize_t sent = send(client, buffer, static_cast<std::size_t>(count), MSG_NOSIGNAL);
      if (sent > 0) passed_ += sent;
      // The link's pace, kept on average however the thread is scheduled.
      std::this_thread::sleep_until(started + std::chrono::microseconds(passed_ * 1000000 / pace_));
    }
  }

  std::uint16_t serverPort_;
  long long pace_;
  int listening_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<long long> passed_{0};
  std::thread relay_;
};

}  // namespace qen::test
