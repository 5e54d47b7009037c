/*
 * Fetches a listing from the loopback host by one blocking GET and writes it to the path named in
 * the command line. RunNclFetch takes the steps in order: find the path, read the reply until the
 * server closes, check and strip its head line, convert the line ends, and replace the file. Each
 * step hands back a reason on failure, which becomes the error text beside the exit code. The
 * output file is not touched before a complete reply has been accepted as a listing.
 */
#include "tools/fetch/NclFetch.h"

#include "framework/WholeFile.h"
#include "platform/Profile.h"
#include "platform/Sockets.h"
#include "service/dserver/DiagnosticSettings.h"

#include <cerrno>
#include <cstring>

namespace {

// A longer path is refused rather than cut, since a cut path would name another file.
constexpr std::size_t kFieldLength = 255;
constexpr std::size_t kHeadLineLimit = 1024;
// 256 MiB; keeps a server that never stops sending from filling the memory.
constexpr std::size_t kReplyLimit = 256u * 1024u * 1024u;
// A server that stops answering ends the fetch instead of holding it forever.
constexpr DWORD kSocketMilliseconds = 30000;
constexpr const char* kHostName = "localhost";

// Reads the last error at the moment of the call, so the text has to be built before closesocket
// can change it.
std::string SocketFailure(const char* call) {
  return std::string(call) + " " + std::to_string(WSAGetLastError()) + " (" + std::strerror(errno) + ")";
}

// Why a reply ended before the server closed it, in words, with the socket's own report after.
std::string BrokenOff(std::size_t received) {
  const std::string after = " after " + std::to_string(received) + " bytes of the reply: GetHTTP() Socket Error: ";
  // This is how a receive that ran into the socket's timeout reports itself; other errors count as
  // a broken connection.
  if (errno == EAGAIN || errno == EWOULDBLOCK) {
    return "the server sent nothing for " + std::to_string(kSocketMilliseconds / 1000) + " s" + after;
  }
  return "the connection was broken off" + after;
}

}  // namespace

// Only a clean close by the server sets received. After a failure the text may hold part of a
// reply and must not be used as one.
HttpReply GetHTTP(const std::string& path, std::uint16_t port) {
  HttpReply reply;
  addrinfo hints{};
  // IPv4 only, as the name may also resolve to ::1; just the first address found is tried.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(kHostName, service.c_str(), &hints, &found) != 0 || !found) {
    reply.failure = std::string("the loopback name ") + kHostName + " does not resolve";
    return reply;
  }
  const SOCKET connection = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connection == INVALID_SOCKET) {
    freeaddrinfo(found);
    reply.failure = SocketFailure("socket()");
    return reply;
  }
  SetSocketTimeouts(connection, kSocketMilliseconds, kSocketMilliseconds);
  const int connected = connect(connection, found->ai_addr, found->ai_addrlen);
  freeaddrinfo(found);
  if (connected != 0) {
    reply.failure = SocketFailure("connect( )") + ": no diagnostic server answers on port " + service;
    closesocket(connection);
    return reply;
  }
  // The loop below reads no length from the reply and takes the close as its end, so the request
  // asks the server to close.
  const std::string request = "GET /" + path + " HTTP/1.1\r\nHost:" + kHostName + "\r\nConnection: close\r\n\r\n";
  // MSG_NOSIGNAL turns a send to a closed connection into an error return instead of a SIGPIPE
  // that would end the process. A partial send counts as a failure too.
  if (send(connection, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    reply.failure = SocketFailure("send( )");
    closesocket(connection);
    return reply;
  }
  char piece[1024];
  for (;;) {
    const ssize_t count = recv(connection, piece, sizeof piece, 0);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      reply.failure = BrokenOff(reply.text.size()) + SocketFailure("recv( )");
      closesocket(connection);
      return reply;
    }
    // Checked before the append, so the text never grows past the limit.
    if (reply.text.size() + static_cast<std::size_t>(count) > kReplyLimit) {
      reply.failure = "the reply is larger than " + std::to_string(kReplyLimit) + " bytes";
      closesocket(connection);
      return reply;
    }
    reply.text.append(piece, static_cast<std::size_t>(count));
  }
  closesocket(connection);
  reply.received = true;
  return reply;
}

std::string OutputPathOf(const std::string& commandLine) {
  // The program name ends at the first blank, or at its closing quote when quoted.
  const std::size_t nameEnd = commandLine.starts_with('"') ? commandLine.find('"', 1) : 0;
  if (nameEnd == std::string::npos) return {};
  std::size_t at = commandLine.find(' ', nameEnd);
  if (at == std::string::npos) return {};
  ++at;
  for (int field = 1; field <= 3; ++field) {
    while (at < commandLine.size() && commandLine[at] == ' ') ++at;
    // Without a further comma, find gives npos, the largest value, and the minimum makes the field
    // run to the end of the line.
    const std::size_t comma = std::min(commandLine.find(',', at), commandLine.size());
    std::string text = commandLine.substr(at, comma - at);
    if (field == 3) {
      while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
      // For "NclFetch in.gcd, 103, C:\OUT\LIST.NC, 100, 0, 0" the passes see "in.gcd", "103" and
      // then this path. A comma always ends the field, even within quotes.
      return text.size() > kFieldLength ? std::string() : text;
    }
    if (comma >= commandLine.size()) return {};
    at = comma + 1;
  }
  return {};
}

bool ListingOf(const std::string& reply, std::string& listing, std::string& reason) {
  static const std::string head = "<html><pre>";
  static const std::string tail = "</pre></html>";
  const std::size_t lineEnd = reply.find('\n');
  // The raw reply must begin with the head itself, so one that opens with an HTTP status line is
  // refused. The first line end has to lie within the first 1024 characters.
  if (reply.compare(0, head.size(), head) != 0 || lineEnd == std::string::npos || lineEnd >= kHeadLineLimit) {
    reason = "the server did not answer with a listing: " + reply.substr(0, std::min<std::size_t>(reply.size(), 200));
    return false;
  }
  // A listing has no tail; a framed reply is the server's report that it made none.
  if (reply.size() >= tail.size() && reply.compare(reply.size() - tail.size(), tail.size(), tail) == 0) {
    // The tail holds no line end, so it lies wholly after the head line and the length cannot go
    // below zero.
    reason = "the control made no listing: " + reply.substr(lineEnd + 1, reply.size() - tail.size() - lineEnd - 1);
    return false;
  }
  listing = reply.substr(lineEnd + 1);
  return true;
}

std::uint16_t DiagnosticPortSetting() {
  const UINT port =
      GetPrivateProfileInt(kDiagnosticSettingsSection, "Port", kDiagnosticPort, kDiagnosticSettingsFile);
  return static_cast<std::uint16_t>(port);
}

int RunNclFetch(const std::string& commandLine, std::string& error) {
  const std::string output = OutputPathOf(commandLine);
  // Checked first, so a faulty command line fails without asking the server.
  if (output.empty()) {
    error = "NclFetch: no output path: the third field of the request line names the file (at most 255 "
            "characters), as in: NclFetch in.gcd, 103, C:\\OUT\\LIST.NC, 100, 0, 0";
    return eNoOutputPath;
  }
  const HttpReply reply = GetHTTP("GETNCL", DiagnosticPortSetting());
  if (!reply.received) {
    error = "NclFetch: the listing was not fetched: " + reply.failure;
    return eNotFetched;
  }
  std::string listing;
  std::string reason;
  if (!ListingOf(reply.text, listing, reason)) {
    error = "NclFetch: " + reason;
    return eNotFetched;
  }
  // Text mode: every LF is written as CR LF.
  std::string text;
  // Room for one added CR per 8 characters; shorter lines only make the string grow again.
  text.reserve(listing.size() + listing.size() / 8);
  for (const char c : listing) {
    if (c == '\n') text += '\r';
    text += c;
  }
  if (!ReplaceWholeFile(output, text.data(), text.size())) {
    error = "NclFetch: the listing could not be written to " + output;
    return eNotWritten;
  }
  return eFetched;
}
