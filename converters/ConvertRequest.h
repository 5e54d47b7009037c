#pragma once
// The request line of a conversion: the program name, a blank, then six comma-separated fields
// (input path, source code, output path, target code, window handle, two-axis flag). The launcher and
// every converter read it the same way.

#include <cstdint>
#include <optional>
#include <string>

struct ConvertRequest {
  std::string inputPath;
  int sourceCode = 0;
  std::string outputPath;
  int targetCode = 0;
  std::uintptr_t window = 0;  // the requester's window, drawn into while converting
  int flag = 0;               // 1 when the requester runs as a two-axis mill
};

// Paths and fields longer than this do not fit a request.
constexpr std::size_t kRequestFieldMaximum = 254;

// The request of a whole command line; nothing when it does not hold exactly six fields.
std::optional<ConvertRequest> ParseConvertRequest(const std::string& commandLine);

// The six fields as writers put them: ", " between fields, numbers as decimal integers.
std::string FormatConvertRequest(const ConvertRequest& request);

// Why a path cannot travel in a request (a comma splits fields; the length is bounded); empty when it
// can.
std::string RequestPathFault(const std::string& path);
