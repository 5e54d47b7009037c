/*
 * Feeds raw request lines to the parser and compares each field it fills in, then checks which
 * status numbers have a page of their own.
 */
#include "service/dserver/HttpRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HttpRequest, RequestLinesTakenApart) {
  struct Case {
    std::string received;
    int status;
    int method;
    std::string path, parameters, query, fragment, version;
    bool index;
  };
  // In "/p?a;b?c#d#e" each mark switches the part being filled, and a part met again is appended
  // to: a and c make the query "ac", b is the parameters, d and e make the fragment "de". Escapes
  // are decoded ("%41" is A, "%%" is one percent sign), but malformed ones such as "%zz" stay as
  // they are. A plus becomes a space in the query and stays a plus in the path.
  const std::vector<Case> cases = {
      {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", 0, eGet, "/index.html", "", "", "", "HTTP/1.1", true},
      {"GET  HTTP/1.1", 0, eGet, "/index.html", "", "", "", "HTTP/1.1", true},
      {"GET /x.txt HTTP/1.0", 0, eGet, "/x.txt", "", "", "", "HTTP/1.0", false},
      {"GET /a/../b HTTP/1.1", eStatusBadRequest, eNoMethod, "/a/../b", "", "", "", "HTTP/1.1", true},
      {"get / HTTP/1.1", eStatusNotImplemented, eNoMethod, "/", "", "", "", "HTTP/1.1", true},
      {"OPTIONS / HTTP/1.1", eStatusNotImplemented, eNoMethod, "/", "", "", "", "HTTP/1.1", true},
      {"GET /GETNCL?LEVEL=2 HTTP/1.1", 0, eGet, "/GETNCL", "", "LEVEL=2", "", "HTTP/1.1", false},
      {"GET /DIR;html HTTP/1.1", 0, eGet, "/DIR", "html", "", "", "HTTP/1.1", false},
      {"GET /p?a;b?c#d#e HTTP/1.1", 0, eGet, "/p", "b", "ac", "de", "HTTP/1.1", false},
      {"ICMD /x#hello HTTP/1.1", 0, eIcmd, "/x", "", "", "hello", "HTTP/1.1", false},
      {"LOOKUP /HELP", 0, eLookup, "/HELP", "", "", "", "", false},
      {"HEAD /x.txt ignored", 0, eHead, "/x.txt", "", "", "", "", false},
      {"GET /a%41b HTTP/1.1", 0, eGet, "/aAb", "", "", "", "HTTP/1.1", false},
      {"GET /a%2fb HTTP/1.1", 0, eGet, "/a/b", "", "", "", "HTTP/1.1", false},
      {"GET /100%% HTTP/1.1", 0, eGet, "/100%", "", "", "", "HTTP/1.1", false},
      {"GET /a+b?x+y%2B HTTP/1.1", 0, eGet, "/a+b", "", "x y+", "", "HTTP/1.1", false},
      {"GET /%zz%4 HTTP/1.1", 0, eGet, "/%zz%4", "", "", "", "HTTP/1.1", false},
      {"", 0, eNoMethod, "", "", "", "", "", true},
      {"\r\n", 0, eNoMethod, "", "", "", "", "", true},
  };
  for (const Case& c : cases) {
    // A NUL ends the request line as a line end does.
    std::string bytes = c.received;
    // The NUL is put in afterwards because a string built from a literal would end at it. The
    // version expected for this row is empty, so the text behind the NUL is not read.
    if (bytes.find(" ignored") != std::string::npos) bytes.insert(bytes.find(" ignored"), 1, '\0');
    ClientRequest request;
    const int status = ParseRequestLine(request, bytes, "/srv");
    SCOPED_TRACE(c.received);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.parameters, c.parameters);
    EXPECT_EQ(request.query, c.query);
    EXPECT_EQ(request.fragment, c.fragment);
    EXPECT_EQ(request.version, c.version);
    EXPECT_EQ(request.index, c.index);
    // The blank lines parse with status 0 but have no method, so they get no root either.
    EXPECT_EQ(request.root, status == 0 && c.method != eNoMethod ? "/srv" : "");
  }
}

TEST(HttpRequest, StatusPagesOnlyForKnownTexts) {
  EXPECT_EQ(StatusPage(eStatusNotFound), "<body><h1>404 Not Found</h1></body>");
  EXPECT_EQ(StatusPage(eStatusForbidden), "<body><h1>403 Forbidden</h1></body>");
  // The argument is the server's own status number, not the HTTP code: 14 gives the 503 page, and
  // the numbers just outside the range give an empty string.
  EXPECT_EQ(StatusPage(14), "<body><h1>503 Service Unavailable</h1></body>");
  EXPECT_EQ(StatusPage(15), "");
  EXPECT_EQ(StatusPage(-1), "");
}

}  // namespace
