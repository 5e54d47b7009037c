#pragma once
// The fetch of the NC listing from the control's diagnostic server on this computer, and its
// writing to the output file that the request line names.

#include <cstdint>
#include <string>

// What went wrong, as the exit code says it; 0 is success.
enum NclFetchResult { eFetched = 0, eNotFetched = 1, eNotWritten = 3, eNoOutputPath = 4 };

struct HttpReply {
  bool received = false;
  std::string text;
  std::string failure;  // why nothing (or not all) was received
};

// One GET of /<path> from the loopback address at the port; the whole reply, up to the server's close.
HttpReply GetHTTP(const std::string& path, std::uint16_t port);

// The output path: field 3 of the comma-separated request line after the program name.
std::string OutputPathOf(const std::string& commandLine);

// The listing in a GETNCL reply: everything after its head line. False, with the reason, when the
// reply is not a listing (a status page, or the server's report that it made none).
bool ListingOf(const std::string& reply, std::string& listing, std::string& reason);

// The port from the control's settings, as the control reads them.
std::uint16_t DiagnosticPortSetting();

// Runs the whole fetch for the command line; the reason of a failure goes to the error text.
int RunNclFetch(const std::string& commandLine, std::string& error);
