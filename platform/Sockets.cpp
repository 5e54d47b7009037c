/*
 * Offers WinSock-named calls on top of BSD sockets. The socket calls answer SOCKET_ERROR and leave
 * the reason in errno, which WSAGetLastError translates only when asked, so it has to be called
 * before another library call changes errno. Startup and cleanup hold no state, and a SOCKET is a
 * plain file descriptor.
 */
#include "platform/Sockets.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sys/time.h>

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
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and only
    // O_NONBLOCK is changed.
    return fcntl(socket, F_SETFL, *argument ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0 ? 0 : SOCKET_ERROR;
  }
  if (command == static_cast<long>(FIONREAD)) {
    // The ioctl writes an int, while u_long is wider on 64-bit Linux; handing it argument directly
    // would leave the upper half unset.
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
    // EAGAIN has this same value on Linux. A receive that runs into its SO_RCVTIMEO limit reports
    // it too, and so comes out as WSAEWOULDBLOCK, not WSAETIMEDOUT.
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

int SetSocketTimeouts(SOCKET socket, DWORD receiveMilliseconds, DWORD sendMilliseconds) {
  // tv_usec has to stay below one million, hence the split: 1500 ms becomes 1 s and 500000 us.
  const auto limit = [](DWORD milliseconds) {
    timeval value{};
    value.tv_sec = static_cast<time_t>(milliseconds / 1000);
    value.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
    return value;
  };
  const timeval receive = limit(receiveMilliseconds);
  const timeval send = limit(sendMilliseconds);
  if (setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive) != 0) return SOCKET_ERROR;
  if (setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send) != 0) return SOCKET_ERROR;
  return 0;
}

BOOL GetComputerName(LPSTR buffer, LPDWORD size) {
  if (!size) return FALSE;
  // The zero fill and the byte held back from gethostname keep the name terminated even when it is
  // cut short.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return FALSE;
  const DWORD length = static_cast<DWORD>(std::strlen(name));
  // For a name of 5 characters, a *size of 5 fails and becomes 6; a *size of 6 succeeds and
  // becomes 5.
  if (!buffer || *size <= length) {
    *size = length + 1;
    return FALSE;
  }
  std::memcpy(buffer, name, length + 1);
  *size = length;
  return TRUE;
}

bool IsLoopbackAddress(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    return (ntohl(v4.sin_addr.s_addr) >> 24) == 127;
  }
  if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    if (IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr)) return true;
    // An IPv4 loopback address as a dual-stack socket shows it.
    return IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr) && v6.sin6_addr.s6_addr[12] == 127;
  }
  return false;
}
