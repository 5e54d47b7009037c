/*
 * Puts the reason for a failed conversion into a file whose path is derived from the request's
 * output path, so nothing is written unless the command line parses.
 */
#include "converters/RefusalReport.h"

#include <optional>

#include "converters/ConvertCodes.h"
#include "converters/ConvertRequest.h"
#include "platform/DrivePaths.h"
#include "platform/FileReplace.h"

void WriteRefusalReport(const std::string& commandLine, int status, const std::string& reason) {
  if (status == eConvertDone || reason.empty()) return;
  const std::optional<ConvertRequest> request = ParseConvertRequest(commandLine);
  if (!request) return;
  // A longer reason loses its end.
  const std::string text = reason.substr(0, kRefusalReportLongest);
  // Whole or not at all: the requester never reads half a reason.
  ReplaceHostFile(TranslatePath(RefusalReportPath(request->outputPath)), NewFileMode(),
                  [&text](int file) { return WriteAllBytes(file, text.data(), text.size()); });
}
