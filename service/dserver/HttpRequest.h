#pragma once
// One request to the diagnostic server: its request line taken apart, its path decoded, and the
// counts reported when its connection closes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Method codes of the method table; 0 until a method is recognised.
enum HttpMethodCode { eNoMethod = 0, eGet = 1, ePut = 2, ePost = 3, eDelete = 4, eLookup = 5, eHead = 6, eIcmd = 8 };

// Indexes into the status texts.
enum HttpStatus {
  eStatusOk = 0,
  eStatusBadRequest = 7,
  eStatusForbidden = 9,
  eStatusNotFound = 10,
  eStatusServerError = 11,
  eStatusNotImplemented = 12,
  eStatusUnavailable = 14,
};

struct HttpMethodEntry {
  const char* name;
  int code;
};
inline constexpr HttpMethodEntry kHttpMethods[] = {
    {"GET", eGet}, {"HEAD", eHead}, {"POST", ePost}, {"PUT", ePut}, {"DELETE", eDelete}, {"LOOKUP", eLookup},
    {"ICMD", eIcmd}};

inline constexpr int kStatusTextCount = 15;
// "400 Bad Request" and its kind; null outside the table.
const char* StatusText(int index);
// The page of a status reply, "<body><h1>...</h1></body>"; empty outside the table.
std::string StatusPage(int index);

struct ClientRequest {
  int socket = -1;
  int method = eNoMethod;
  bool index = true;
  std::uint32_t acceptTicks = 0;
  int bytesReceived = 0;
  int fileBytesSent = 0;
  std::size_t replyBytes = 0;  // the whole reply's length, once known
  std::string requestLine;
  std::string methodName;
  std::string path;
  std::string parameters;  // the segments after ';'
  std::string query;       // the segments after '?'
  std::string fragment;    // the segments after '#'
  std::string root;
  std::string version;
  std::string reply;  // an ICMD command's output
  std::string filePath;
  std::string peer;   // the client's address, dotted
  bool peerIsLoopback = false;
};

// Takes the request line apart from the received bytes (up to the first CR, LF or NUL) and decodes
// it; 0 when the request may be answered, else a status index.
int ParseRequestLine(ClientRequest& request, std::string_view received, const std::string& root);

// "%%" becomes '%', '%' and two hexadecimal digits the byte of that value; every other character
// stays, a lone '%' too.
std::string DecodePercent(std::string_view text);
