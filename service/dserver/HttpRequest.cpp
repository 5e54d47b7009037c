/*
 * Splits the first line of a request into method, path, parameters, query, fragment and version,
 * then percent-decodes the middle four. The result is either 0 or an index into the status table,
 * which the page builder turns into a small HTML body. Parsing works on the caller's request
 * record and keeps no state between calls.
 */
#include "service/dserver/HttpRequest.h"

#include <algorithm>
#include <cstring>

namespace {

// The order is fixed by the HttpStatus values: index 7 must stay "400 Bad Request", index 12 "501
// Not Implemented".
constexpr const char* kStatusTexts[kStatusTextCount] = {
    "200 OK",           "201 Created",      "202 Accepted",        "204 No Content",
    "301 Moved Permanently", "302 Moved Temporarily", "304 Not Modified", "400 Bad Request",
    "401 Unauthorized", "403 Forbidden",    "404 Not Found",       "500 Internal Server Error",
    "501 Not Implemented", "502 Bad Gateway", "503 Service Unavailable"};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSegmentDelimiter(char c) { return c == ' ' || c == '?' || c == '#' || c == ';'; }

}  // namespace

const char* StatusText(int index) { return index >= 0 && index < kStatusTextCount ? kStatusTexts[index] : nullptr; }

std::string StatusPage(int index) {
  const char* text = StatusText(index);
  if (!text) return {};
  return std::string("<body><h1>") + text + "</h1></body>";
}

// One pass, so output is never decoded again: "%41" gives 4 * 16 + 1 = 65, 'A', while "%%41" gives
// the text "%41".
std::string DecodePercent(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      decoded += '%';
      ++i;
      continue;
    }
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
      continue;
    }
    decoded += text[i];
  }
  return decoded;
}

int ParseRequestLine(ClientRequest& request, std::string_view received, const std::string& root) {
  // Clears what an earlier parse left; socket, peer and counters stay as they are.
  request.method = eNoMethod;
  request.requestLine.clear();
  request.methodName.clear();
  request.path.clear();
  request.parameters.clear();
  request.query.clear();
  request.fragment.clear();
  request.root.clear();
  request.version.clear();

  // The explicit length 3 keeps the NUL in the search set. Without a terminator, all received
  // bytes count as the line.
  const std::size_t end = std::min(received.find_first_of(std::string_view("\r\n\0", 3)), received.size());
  const std::string_view line = received.substr(0, end);
  request.requestLine.assign(line);
  // An empty line skips this block and still returns 0, with the method left at eNoMethod.
  if (!line.empty()) {
    std::size_t at = std::min(line.find(' '), line.size());
    request.methodName.assign(line.substr(0, at));
    char delimiter = 0;
    if (at < line.size()) {
      ++at;
      const std::size_t stop = std::min(line.find_first_of(" ?#;", at), line.size());
      request.path.assign(line.substr(at, stop - at));
      at = stop;
      delimiter = at < line.size() ? line[at] : 0;
    }
    // Each kind of segment collects every segment of that kind, in order.
    while (delimiter == '?' || delimiter == ';' || delimiter == '#') {
      ++at;
      std::size_t stop = at;
      while (stop < line.size() && !IsSegmentDelimiter(line[stop])) ++stop;
      // Repeated segments join without a separator: "/a?x=1;p?y=2" gives query "x=1y=2" and
      // parameters "p".
      std::string& target = delimiter == '?' ? request.query : delimiter == ';' ? request.parameters : request.fragment;
      target.append(line.substr(at, stop - at));
      at = stop;
      delimiter = at < line.size() ? line[at] : 0;
    }
    // Everything after the space is taken, further spaces included; a line ending before it leaves
    // the version empty.
    if (delimiter == ' ') request.version.assign(line.substr(at + 1));

    if (request.path.find("..") != std::string::npos) return eStatusBadRequest;
    // The match is exact and case-sensitive, so "get" is answered as not implemented.
    const auto method = std::find_if(std::begin(kHttpMethods), std::end(kHttpMethods),
                                     [&](const HttpMethodEntry& entry) { return request.methodName == entry.name; });
    if (method == std::end(kHttpMethods)) return eStatusNotImplemented;
    request.method = method->code;
    request.root = root;
    request.index = false;
    if (request.path.empty() || request.path == "/") {
      request.index = true;
      request.path = "/index.html";
    }
  }
  // Must precede decoding, so that a plus sent as "%2B" survives.
  std::replace(request.query.begin(), request.query.end(), '+', ' ');
  request.parameters = DecodePercent(request.parameters);
  request.query = DecodePercent(request.query);
  request.fragment = DecodePercent(request.fragment);
  request.path = DecodePercent(request.path);
  return 0;
}
