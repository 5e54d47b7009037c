#include "run/ProgramPreprocessor.h"

#include <cstdio>
#include <memory>

#include "board/Slave.h"
#include "board/StatusFacts.h"
#include "board/SysStat.h"
#include "platform/DrivePaths.h"
#include "platform/WinKernel.h"
#include "run/InterpreterState.h"
#include "run/ParseProgram.h"
#include "run/RunMessage.h"
#include "run/RunProgress.h"

namespace {

constexpr int kRunFileMessage = 9231;
// The kind of box ShowRunMessage shows for an error closed by Esc or a soft key.

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file) std::fclose(file);
  }
};

// The machine state the board and the status object report, as the interpreter's start state.
CInterpreterState BoardStartState() {
  CInterpreterState state;
  state.base.Reset();
  state.previous.Reset();
  state.current.Reset();
  state.metric = 0;
  CSlave& board = GetSlave();
  SysStat& status = GetSysStat();
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  status.GetRefPosition(&x, &y, &z);
  // The board keeps the kinds as 0 and 1; the blocks keep the G-codes that set them, which a restart
  // writes back as words.
  const int feedKindCode = board.GetFeedRateType() == 1 ? 99 : 98;
  const int speedKindCode = board.GetSpindleSpeedType() == 1 ? 96 : 97;
  // Per revolution the board's field holds 1/4096 mm: the block holds the feed as a program writes it.
  const double feed = feedKindCode == 99 ? board.GetFeedRate() / 4096.0 : board.GetFeedRate();
  for (CBlockWords* block : {&state.previous, &state.current}) {
    block->returnCode.Set(feedKindCode);
    block->F.Set(feed);
    block->spindleMode.Set(speedKindCode);
    block->S.Set(board.GetCurrProgRPM());
    block->X.Set(x);
    block->Y.Set(y);
    block->Z.Set(z);
    block->T.Set(status.GetTool());
    block->spindleTool.Set(status.GetTool());
  }
  state.current.ClearGiven();
  return state;
}

// The lines that bring the machine into the state of the restart block, in the block's units.
void BuildRestartPreamble(const CInterpreterState& state, TString& out) {
  SysStat& status = GetSysStat();
  const CBlockWords& block = state.previous;
  const double scale = state.metric == 0 ? kInchPerMm : 1.0;
  const bool lathe = status.IsLatheModel();
  double refX = 0.0;
  double refY = 0.0;
  double refZ = 0.0;
  status.GetRefPosition(&refX, &refY, &refZ);
  // In a drilling cycle the tool stands at the return level above the last hole, not at its bottom.
  const double z = block.cannedCycle.value != 80 ? block.returnLevel.value : block.Z.value;

  const int spindleTool = block.spindleTool.value < 1 ? 1 : block.spindleTool.value;
  out.Append("T").AppendInt(spindleTool).Append(" M06\n");
  // The next tool a T word named before the block stays named, for the M6 that puts it in.
  if (block.T.value != spindleTool && block.T.value >= 1) out.Append("T").AppendInt(block.T.value).Append("\n");
  if (block.S.value != 0) {
    if (lathe) out.Append("G").AppendInt(block.spindleMode.value).Append("\n");
    out.Append("S").AppendInt(block.S.value).Append("\n");
  }
  out.Append("G0 X").AppendDouble(block.X.value * scale).Append(" Y").AppendDouble(block.Y.value * scale);
  // A lathe has no Z axis: it moves along X and Y.
  if (!lathe) out.Append("Z").AppendDouble(refZ * scale);
  out.Append("\n");
  if (block.F.value != 0) {
    if (lathe) out.Append("G").AppendInt(block.returnCode.value).Append("\n");
    out.Append("F").AppendDouble(block.F.value * scale).Append("\n");
  }
  if (!lathe && !SysStat::IsTwoAxisMill()) {
    out.Append("G1 Z").AppendDouble(z * scale).Append("\n");
  } else if (!lathe && !status.IsTrialRun()) {
    out.Append("M00 (Set Z)\n");
  }
  // The preamble's own moves leave rapid or feed in force: the block and those after it that carry on
  // the program's motion (a modal arc among them) get it back, and a drilling cycle starts again.
  out.Append("G").AppendInt(block.motion.value).Append("\n");
  if (block.cannedCycle.value != 80) out.Append("G").AppendInt(block.cannedCycle.value).Append("\n");
}

}  // namespace

bool CProgramPreprocessor::MakeRunFile(const TString* gcodePath, TString* runFilePath) {
  resultFlag = 1;
  const std::string runFileName = ChooseRunFilePath();
  if (runFilePath) runFilePath->Assign(runFileName.c_str());
  std::unique_ptr<std::FILE, FileCloser> runFile(std::fopen(TranslatePath(runFileName).c_str(), "w+b"));
  if (!runFile) {
    ShowRunMessage(kRunFileMessage, 0, kErrorBox);
    return false;
  }
  if (GetSysStat().IsStopRequested()) return false;

  CInterpreterState start = BoardStartState();
  const char* gcodeName = gcodePath ? gcodePath->GetText() : "";
  std::unique_ptr<std::FILE, FileCloser> gcode(*gcodeName ? std::fopen(TranslatePath(gcodeName).c_str(), "rb")
                                                          : nullptr);
  SetRunRecordCount(1);
  if (!gcode) return false;

  const CToolRadii& radii = MachineToolRadii();
  TString preamble;
  if (startBlock > 1) {
    if (!ParseProgramStream(preamble, gcode.get(), nullptr, startBlock, start, radii)) return false;
    if (std::fseek(runFile.get(), 0, SEEK_SET) != 0) {
      ShowRunTextBox("Error in CPreprocessProgram::RunProc(.", "fseek error");
      return false;
    }
    const int next = std::getc(gcode.get());
    if (next != EOF) {
      std::ungetc(next, gcode.get());
      BuildRestartPreamble(start, preamble);
      // The preamble's moves are plain moves, not holes of the cycle the block carries on.
      start.previous.cannedCycle.value = 80;
      start.current.cannedCycle.value = 80;
      start.previous.N.value = startBlock - 1;
      start.current.N.Set(startBlock);
      start.current.S.value = start.previous.S.value + 1;
      start.current.F.value = start.previous.F.value + 1;
    }
    SetRunRecordCount(1);
  }
  bool completed = ParseProgramStream(preamble, gcode.get(), runFile.get(), 0, start, radii);
  gcode.reset();
  if (std::fclose(runFile.release()) != 0) completed = false;
  resultFlag = completed ? 0 : 1;
  return completed;
}
