#pragma once
// A converter of QENInput run in the test's own machine: the input written to C:\QEN, the request built,
// the output read back.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "converters/ConvertRequest.h"
#include "tests/support/TestFolder.h"
#include "tools/input/GCodeInput.h"

namespace qen::test {

inline std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The request that converts the file C:\QEN\<input> of the source code into the program of events
// C:\QEN\<output>.
inline ConvertRequest RequestToEvents(int sourceCode, const std::string& input, const std::string& output,
                                      int flag = 0) {
  ConvertRequest request;
  request.inputPath = "C:\\QEN\\" + input;
  request.sourceCode = sourceCode;
  request.outputPath = "C:\\QEN\\" + output;
  request.targetCode = 100;
  request.flag = flag;
  return request;
}

struct ConverterRun {
  int status = -1;
  bool outputExists = false;
  std::string output;  // the file's bytes
  int unknownGCode = -1;
  int faultLine = 0;
  std::string notice;
};

class ConverterMachine {
 public:
  ConverterMachine() { std::filesystem::create_directories(machine.QenFolder()); }

  std::filesystem::path InputFile() const { return machine.QenFolder() / "IN.NC"; }
  std::filesystem::path OutputFile() const { return machine.QenFolder() / "OUT.QEN"; }

  ConvertRequest Request(int sourceCode, int flag = 0) const {
    return RequestToEvents(sourceCode, "IN.NC", "OUT.QEN", flag);
  }

  ConverterRun Run(const std::string& input, const ConvertRequest& request) const {
    std::ofstream(InputFile(), std::ios::binary) << input;
    ConverterRun run;
    auto converter = MakeConverter(request);
    if (!converter) return run;
    run.status = converter->RunConversion(nullptr);
    run.unknownGCode = converter->UnknownGCode();
    run.faultLine = converter->FaultLine();
    run.notice = converter->Notice();
    run.outputExists = std::filesystem::exists(OutputFile());
    if (run.outputExists) run.output = FileBytes(OutputFile());
    return run;
  }

  ConverterRun Run(const std::string& input, int sourceCode, int flag = 0) const {
    return Run(input, Request(sourceCode, flag));
  }

  MachineRoot machine{"convert"};
};

// The program text as lines without their CR LF ends.
inline std::string Unix(const std::string& bytes) {
  std::string text;
  for (char c : bytes)
    if (c != '\r') text += c;
  return text;
}

}  // namespace qen::test
