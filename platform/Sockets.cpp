#include "platform/Sockets.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int WSAStartup(WORD versionRequested, LPWSADATA data) {
  if (data) {
    std::memset(data, 0, sizeof *data);
    data->wVersion = versionRequested;
    data->wHighVersion = MAKEWORD(2, 2);
    std::strcpy(data->szDescription, "BSD sockets");
    std::strcpy(data->szSystemStatus, "Running");
  }
  return 0;
}

int WSACleanup() { return 0; }

int closesocket(SOCKET socket) { return close(socket) == 0 ? 0 : SOCKET_ERROR; }

int ioctlsocket(SOCKET socket, long command, u_long* argument) {
  if (!argument) {
    errno = EFAULT;
    return SOCKET_ERROR;
  }
  if (command == static_cast<long>(FIONBIO)) {
    const int flags = fcntl(socket, F_GETFL);
    if (flags < 0) return SOCKET_ERROR;
    return fcntl(socket, F_SETFL, *argument ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0 ? 0 : SOCKET_ERROR;
  }
  if (command == static_cast<long>(FIONREAD)) {
    int waiting = 0;
    if (ioctl(socket, FIONREAD, &waiting) != 0) return SOCKET_ERROR;
    *argument = static_cast<u_long>(waiting);
    return 0;
  }
  errno = EINVAL;
  return SOCKET_ERROR;
}

int WSAGetLastError() {
  switch (errno) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    case EWOULDBLOCK: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEWOULDBLOCK;  // a non-blocking connect under way, as WinSock says it
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}
