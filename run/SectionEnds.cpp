#include "run/SectionEnds.h"

#include <iterator>

#include "framework/TString.h"
#include "run/ExecuteRunData.h"
#include "run/FileLines.h"
#include "run/GCodeInterpreter.h"
#include "run/InterpreterState.h"

namespace {

// What a section leaves in force for its caller.
constexpr RealWord CBlockWords::* CarriedReals[] = {&CBlockWords::X, &CBlockWords::Y, &CBlockWords::Z, &CBlockWords::F};
constexpr IntWord CBlockWords::* CarriedModes[] = {&CBlockWords::motion, &CBlockWords::plane};
constexpr size_t CarriedFeed = 3;
static_assert(CarriedReals[CarriedFeed] == &CBlockWords::F);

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

// The state goes on from what the section leaves; so does the section's own end when one is given.
void CSectionEnds::TakeEnd(const SectionEnd& section, CInterpreterState& state, SectionEnd* end) {
  static_assert(std::size(CarriedReals) == sizeof(SectionEnd::reals) / sizeof(RealWord) &&
                std::size(CarriedModes) == sizeof(SectionEnd::modes) / sizeof(IntWord));
  for (CBlockWords* block : {&state.previous, &state.current}) {
    for (size_t i = 0; i < std::size(CarriedReals); ++i) {
      if (section.reals[i].given) (block->*CarriedReals[i]).value = section.reals[i].value;
    }
    for (size_t i = 0; i < std::size(CarriedModes); ++i) {
      if (section.modes[i].given) (block->*CarriedModes[i]).value = section.modes[i].value;
    }
  }
  if (section.reals[CarriedFeed].given) state.feedInForce = section.reals[CarriedFeed].value > 0;
  if (section.metric.given) {
    state.metric = static_cast<unsigned char>(section.metric.value);
    state.unitsNamed = true;
  }
  if (!end) return;
  for (size_t i = 0; i < std::size(CarriedReals); ++i) {
    if (section.reals[i].given) end->reals[i] = section.reals[i];
  }
  for (size_t i = 0; i < std::size(CarriedModes); ++i) {
    if (section.modes[i].given) end->modes[i] = section.modes[i];
  }
  if (section.metric.given) end->metric = section.metric;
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
    const CBlockWords& block = state.previous;
    for (size_t i = 0; i < std::size(CarriedReals); ++i) {
      if ((block.*CarriedReals[i]).given) end.reals[i].Set((block.*CarriedReals[i]).value);
    }
    for (size_t i = 0; i < std::size(CarriedModes); ++i) {
      if ((block.*CarriedModes[i]).given) end.modes[i].Set((block.*CarriedModes[i]).value);
    }
    if (block.units.given) end.metric.Set(state.metric);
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

void CSectionEnds::FollowCall(CInterpreterState& state, int label, long callLine) {
  const long back = std::ftell(gcode);
  if (back < 0) return;
  SectionEnd end;
  const bool called = Follow(state, label, callLine, 1, end);
  std::clearerr(gcode);
  std::fseek(gcode, back, SEEK_SET);
  if (called) TakeEnd(end, state, nullptr);
}

bool CSectionEnds::Called(int label) {
  if (!indexed) IndexLabels();
  return calledLabels.count(label) != 0;
}
