#pragma once
// The WinSock names the system uses, over BSD sockets. select is the POSIX call: where WinSock code
// passes 0 as its first argument, pass the highest socket + 1 (FD_SETSIZE will do).

#include "platform/WinTypes.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;
using u_long = unsigned long;

constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSANOTINITIALISED = 10093;

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
};
using LPWSADATA = WSADATA*;

inline WORD MAKEWORD(BYTE low, BYTE high) { return static_cast<WORD>(low | (high << 8)); }

// Nothing to set up here; answers 0 and fills the version asked for.
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
int closesocket(SOCKET socket);
// FIONBIO switches blocking off (non-zero) or on; FIONREAD gives the bytes waiting.
int ioctlsocket(SOCKET socket, long command, u_long* argument);
// The WSA code of the calling thread's last failed socket call.
int WSAGetLastError();

// Receive and send time limits of a socket in milliseconds, as WinSock takes them; 0 waits without limit.
int SetSocketTimeouts(SOCKET socket, DWORD receiveMilliseconds, DWORD sendMilliseconds);
// The computer's own name. FALSE when it does not fit *size bytes with its 0; *size then says how many
// are needed. On success *size is the length without the 0.
BOOL GetComputerName(LPSTR buffer, LPDWORD size);
// True for 127.0.0.0/8 and ::1, the addresses of this computer alone.
bool IsLoopbackAddress(const sockaddr_storage& address);
