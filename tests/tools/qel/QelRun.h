#pragma once
// A conversion of QENQEL run in the test's own machine: the input written to C:\QEN, the request built,
// the output read back.

#include <filesystem>
#include <fstream>
#include <string>

#include "converters/ConvertRequest.h"
#include "tests/support/TestFolder.h"
#include "tests/tools/input/ConverterRun.h"
#include "tools/qel/QelConvert.h"

namespace qen::test {

struct QelRun {
  int status = -1;
  bool outputExists = false;
  std::string output;  // the file's bytes
  int faultLine = 0;
};

class QelMachine {
 public:
  QelMachine() { std::filesystem::create_directories(machine.QenFolder()); }

  std::filesystem::path File(const std::string& name) const { return machine.QenFolder() / name; }

  static ConvertRequest Request(int sourceCode, int targetCode, const std::string& outputName = "OUT.QEN") {
    ConvertRequest request;
    request.inputPath = "C:\\QEN\\IN.TXT";
    request.sourceCode = sourceCode;
    request.outputPath = "C:\\QEN\\" + outputName;
    request.targetCode = targetCode;
    return request;
  }

  // The input converted without a display; nothing run when no converter serves the pair.
  QelRun Run(const std::string& input, const ConvertRequest& request, ConversionDisplay* display = nullptr) const {
    std::ofstream(File("IN.TXT"), std::ios::binary) << input;
    QelRun run;
    auto converter = MakeQelConverter(request);
    if (!converter) return run;
    run.status = converter->RunConversion(display);
    run.faultLine = converter->FaultLine();
    const std::filesystem::path output = File(request.outputPath.substr(7));
    run.outputExists = std::filesystem::exists(output);
    if (run.outputExists) run.output = FileBytes(output);
    return run;
  }

  QelRun Run(const std::string& input, int sourceCode, int targetCode = 100) const {
    return Run(input, Request(sourceCode, targetCode));
  }

  MachineRoot machine{"qel"};
};

// The records of a program text, from the first line that starts with the key, up to its ENDREC: the
// text with line feeds only.
inline std::string RecordWith(const std::string& output, const std::string& line) {
  const std::string text = Unix(output);
  const std::size_t found = text.find(line);
  if (found == std::string::npos) return {};
  const std::size_t begin = text.rfind("BEGREC", found);
  const std::size_t end = text.find("ENDREC\n", found);
  if (begin == std::string::npos || end == std::string::npos) return {};
  return text.substr(begin, end + 7 - begin);
}

}  // namespace qen::test
