#pragma once
// A G-code file on the machine's drive taken as the current program, as Program I/O leaves a G-code
// file it opened.

#include <filesystem>
#include <fstream>
#include <string>

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "platform/DrivePaths.h"

namespace qen::test {

// Writes the text as <folder>\<name>.GCD and makes it program slot 0, the current program.
inline void UseGCodeProgram(const std::string& folder, const std::string& name, const std::string& text) {
  std::filesystem::create_directories(TranslatePath(folder));
  std::ofstream(TranslatePath(folder + "\\" + name + ".GCD"), std::ios::binary) << text;
  CProgramDoc& doc = GetProgramDoc(0);
  doc.Reset(name.c_str());
  doc.gcodeProgram = 1;
  doc.gcodeFolder = folder;
  doc.name = name;
  doc.extension = ".GCD";
  GetSysStat().SelectProgram(0);
}

}  // namespace qen::test
