#include "run/SectionEnds.h"


#include "framework/TString.h"
#include "run/ExecuteRunData.h"
#include "run/FileLines.h"
#include "run/GCodeInterpreter.h"
#include "run/InterpreterState.h"

namespace {

// What a section leaves in force for its caller: every slot that holds from block to block, R among
// them as the level of the drilling cycle in force. The words of one block only (P, L, D, I, J, K, Q,
// the dwell, M) are not; a cycle's own P and Q go with its words.
constexpr RealWord CBlockWords::* CarriedReals[] = {&CBlockWords::X,           &CBlockWords::Y,
                                                   &CBlockWords::Z,           &CBlockWords::F,
                                                   &CBlockWords::R,           &CBlockWords::returnLevel,
                                                   &CBlockWords::cycleStartLevel};
constexpr IntWord CBlockWords::* CarriedModes[] = {
    &CBlockWords::motion,    &CBlockWords::compensation, &CBlockWords::returnCodeCopy, &CBlockWords::cannedCycle,
    &CBlockWords::plane,     &CBlockWords::pathMode,     &CBlockWords::workOffset,     &CBlockWords::spindleMode,
    &CBlockWords::returnCode, &CBlockWords::T,           &CBlockWords::S,              &CBlockWords::spindleTool};

// Copies the value of every slot given in from into to, marking it given there when asked.
void TakeGiven(const CBlockWords& from, CBlockWords& to, bool markGiven) {
  for (RealWord CBlockWords::* slot : CarriedReals) {
    if (!(from.*slot).given) continue;
    (to.*slot).value = (from.*slot).value;
    if (markGiven) (to.*slot).given = true;
  }
  for (IntWord CBlockWords::* slot : CarriedModes) {
    if (!(from.*slot).given) continue;
    (to.*slot).value = (from.*slot).value;
    if (markGiven) (to.*slot).given = true;
  }
}

bool CallsLabel(const CBlockWords& block) {
  return block.M.given && block.M.value == 98 && block.P.given && block.P.value != 0;
}

}  // namespace

void CSectionEnds::IndexLabels() {
  indexed = true;
  const long back = std::ftell(gcode);
  if (back < 0 || std::fseek(gcode, fileStart, SEEK_SET) != 0) return;
  CFileLines lines(gcode);
  CInterpreterState scratch;
  long lineStart = fileStart;
  const char* text;
  int length;
  bool control;
  while (lines.Next(text, length, control) != CFileLines::Read::End) {
    DispatchLine(scratch, text, length);
    if (scratch.current.numbered) labelLines.emplace(scratch.current.N.value, lineStart);
    if (CallsLabel(scratch.current)) calledLabels.insert(scratch.current.P.value);
    scratch.current.ClearGiven();
    scratch.refusal = 0;
    lineStart += length;
    if (scratch.programEnded) break;
  }
  std::clearerr(gcode);
  std::fseek(gcode, back, SEEK_SET);
}

void CSectionEnds::SectionEnd::Record(const CInterpreterState& state) {
  const CBlockWords& block = state.previous;
  TakeGiven(block, modes, true);
  if (block.units.given) metric.Set(state.metric);
  if (block.motion.given || block.cannedCycle.given) motionEndedByG80.Set(state.motionEndedByG80);
  // As the record factory takes them: the cycle's code, or a word of it while it is in force.
  const bool cycleWord = block.R.given || block.CycleDwellGiven() || block.Q.given || block.I.given || block.J.given || block.K.given;
  if (block.cannedCycle.given || (block.cannedCycle.value != 80 && cycleWord)) {
    cycleWordsGiven = true;
    cycleWords = state.cycleWords;
  }
}

void CSectionEnds::SectionEnd::Merge(const SectionEnd& inner) {
  TakeGiven(inner.modes, modes, true);
  if (inner.metric.given) metric = inner.metric;
  if (inner.motionEndedByG80.given) motionEndedByG80 = inner.motionEndedByG80;
  if (inner.cycleWordsGiven) {
    cycleWordsGiven = true;
    cycleWords = inner.cycleWords;
  }
}

// The state goes on from what the section leaves; so does the section's own end when one is given.
void CSectionEnds::TakeEnd(const SectionEnd& section, CInterpreterState& state, SectionEnd* end) {
  TakeGiven(section.modes, state.previous, false);
  TakeGiven(section.modes, state.current, false);
  if (section.modes.F.given) state.feedInForce = section.modes.F.value > 0;
  if (section.metric.given) {
    state.metric = static_cast<unsigned char>(section.metric.value);
    state.unitsNamed = true;
  }
  if (section.motionEndedByG80.given) state.motionEndedByG80 = section.motionEndedByG80.value != 0;
  if (section.cycleWordsGiven) state.cycleWords = section.cycleWords;
  if (end) end->Merge(section);
}

CSectionEnds::SectionEnd CSectionEnds::RunSection(CInterpreterState state, long labelLine, int depth, long readTo) {
  SectionEnd end;
  if (std::fseek(gcode, labelLine, SEEK_SET) != 0) return end;
  CFileLines lines(gcode);
  TString records;
  const char* text;
  int length;
  bool control;
  while (linesLeft > 0 && lines.Next(text, length, control) != CFileLines::Read::End) {
    --linesLeft;
    DispatchLine(state, text, length);
    records.SetLength(0);
    records.Seek(0);
    // A block at fault is refused where the file's own pass reaches it.
    AssembleBlock(state, records);
    end.Record(state);
    const CBlockWords& block = state.previous;
    SectionEnd inner;
    if (CallsLabel(block)) {
      const long back = std::ftell(gcode);
      const bool called = Follow(state, block.P.value, readTo, depth + 1, inner);
      std::clearerr(gcode);
      if (std::fseek(gcode, back, SEEK_SET) != 0) return end;
      if (called) TakeEnd(inner, state, &end);
    }
    // The section ends at M30, as the run ends it there.
    if ((block.M.given && block.M.value == 30) || state.programEnded) return end;
  }
  return end;
}

bool CSectionEnds::Follow(const CInterpreterState& state, int label, long readTo, int depth, SectionEnd& end) {
  // Calls nested past the run's limit are refused when the whole file has been read.
  if (depth > MaxRunCallDepth) return false;
  if (!indexed) IndexLabels();
  const auto found = labelLines.find(label);
  // A section the file's pass has read before the call already stands in the state, in the file's order.
  if (found == labelLines.end() || found->second <= readTo) return false;
  const auto known = followed.find(label);
  if (known != followed.end()) {
    end = known->second;
    return true;
  }
  end = RunSection(state, found->second, depth, readTo);
  followed.emplace(label, end);
  return true;
}

bool CSectionEnds::FollowCall(CInterpreterState& state, int label, long callLine) {
  const long back = std::ftell(gcode);
  if (back < 0) return false;
  SectionEnd end;
  const bool called = Follow(state, label, callLine, 1, end);
  std::clearerr(gcode);
  std::fseek(gcode, back, SEEK_SET);
  if (called) TakeEnd(end, state, nullptr);
  return called;
}

bool CSectionEnds::Called(int label) {
  if (!indexed) IndexLabels();
  return calledLabels.count(label) != 0;
}
