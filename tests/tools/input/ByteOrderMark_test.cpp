#include <gtest/gtest.h>

#include <string>

#include "gcode/ByteOrderMark.h"
#include "tests/tools/input/ConverterRun.h"
#include "tools/input/GCodeConverter.h"

namespace {

using qen::test::ConverterMachine;

struct MarkedProgram {
  const char* name;
  int sourceCode;
  std::string text;
};

const MarkedProgram kMarkedPrograms[] = {
    {"CAM mill", 103, "%\nG21\nG0 X0 Y0 Z5\nG1 Z-1 F100\nX10 Y5\nG0 Z5\nM30\n"},
    {"FADAL", 107, "%\nG21\nG0 X0 Y0 Z5\nG1 Z-1 F100\nX10 Y5\nG0 Z5\nM30\n"},
    {"HAAS", 104, "O100 (PART)\nG21\nG0 X0 Y0 Z5\nG1 Z-1 F100\nX10 Y5\nG0 Z5\nM30\n"},
    {"CAM lathe", 602, "%A\nG21\nG0 X20 Z2\nG1 Z-10 F.2\nX30\nM30\n"},
};

}  // namespace

// Some editors write a UTF-8 byte-order mark before a file's first character, and none shows it: every
// converter reads past it there and converts the file as it converts it without one.
TEST(ByteOrderMark, EveryConverterReadsPastItAtTheFilesStart) {
  for (const MarkedProgram& program : kMarkedPrograms) {
    SCOPED_TRACE(program.name);
    ConverterMachine machine;
    const auto plain = machine.Run(program.text, program.sourceCode);
    ASSERT_EQ(plain.status, 0) << plain.notice;
    const auto marked = machine.Run(std::string(kUtf8ByteOrderMark) + program.text, program.sourceCode);
    EXPECT_EQ(marked.status, 0) << "line " << marked.faultLine << ": " << marked.notice;
    EXPECT_EQ(marked.output, plain.output);
  }
}

// Anywhere else its bytes are what they always were: no characters of G-code.
TEST(ByteOrderMark, ElsewhereItIsNoCharacterOfGCode) {
  for (const MarkedProgram& program : kMarkedPrograms) {
    SCOPED_TRACE(program.name);
    ConverterMachine machine;
    const std::size_t secondLine = program.text.find('\n') + 1;
    const std::string text = program.text.substr(0, secondLine) + std::string(kUtf8ByteOrderMark) + program.text.substr(secondLine);
    const auto run = machine.Run(text, program.sourceCode);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.faultLine, 2);
    EXPECT_EQ(run.notice, std::string("\"\xEF\"") + kNotACharacterNotice);
  }
}
