/*
 * Runs one loopback TCP conversation through Winsock-style calls on a single thread. A
 * non-blocking listener first has nobody to accept, then a client connects, three bytes cross, and
 * the sockets are closed. Each step builds on the state the one before it left, so their order
 * matters.
 */
#include "platform/Sockets.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(Sockets, NonBlockingAcceptAnswersWouldBlock) {
  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_NE(listener, INVALID_SOCKET);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  u_long on = 1;
  EXPECT_EQ(ioctlsocket(listener, FIONBIO, &on), 0);
  EXPECT_EQ(accept(listener, nullptr, nullptr), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

  // The bind asked for port 0, so the system chose a free one. getsockname writes it into address,
  // which connect needs.
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(listener, &readable);
  timeval wait{5, 0};
  EXPECT_EQ(select(FD_SETSIZE, &readable, nullptr, nullptr, &wait), 1);
  const SOCKET server = accept(listener, nullptr, nullptr);
  ASSERT_NE(server, INVALID_SOCKET);
  EXPECT_EQ(send(client, "abc", 3, 0), 3);
  // select leaves only the ready sockets in the set, so it is built anew for the accepted one.
  FD_ZERO(&readable);
  FD_SET(server, &readable);
  EXPECT_EQ(select(FD_SETSIZE, &readable, nullptr, nullptr, &wait), 1);
  u_long waiting = 0;
  EXPECT_EQ(ioctlsocket(server, FIONREAD, &waiting), 0);
  EXPECT_EQ(waiting, 3u);
  EXPECT_EQ(closesocket(server), 0);
  EXPECT_EQ(closesocket(client), 0);
  EXPECT_EQ(closesocket(listener), 0);
  EXPECT_EQ(closesocket(listener), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(WSACleanup(), 0);
}

}  // namespace
