#include "run/SectionEnds.h"

#include "framework/TString.h"
#include "run/ExecuteRunData.h"
#include "run/FileLines.h"
#include "run/GCodeInterpreter.h"
#include "run/InterpreterState.h"

namespace {

RealWord CBlockWords::* const Axes[3] = {&CBlockWords::X, &CBlockWords::Y, &CBlockWords::Z};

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

CSectionEnds::SectionEnd CSectionEnds::RunSection(CInterpreterState state, long labelLine, int depth) {
  SectionEnd end;
  if (std::fseek(gcode, labelLine, SEEK_SET) != 0) return end;
  CFileLines lines(gcode);
  TString records;
  long lineStart = labelLine;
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
    for (int axis = 0; axis < 3; ++axis) {
      if ((block.*Axes[axis]).given) {
        end.axes[axis] = (block.*Axes[axis]).value;
        end.axisSet[axis] = true;
      }
    }
    if (block.motion.given) end.motion = block.motion.value, end.motionSet = true;
    if (block.plane.given) end.plane = block.plane.value, end.planeSet = true;
    if (block.units.given) end.metric = state.metric, end.metricSet = true;
    const long callLine = lineStart;
    lineStart += length;
    SectionEnd inner;
    if (CallsLabel(block)) {
      const long back = std::ftell(gcode);
      const bool called = Follow(state, block.P.value, callLine, depth + 1, inner);
      std::clearerr(gcode);
      if (std::fseek(gcode, back, SEEK_SET) != 0) return end;
      if (called) {
        for (int axis = 0; axis < 3; ++axis) {
          if (!inner.axisSet[axis]) continue;
          end.axes[axis] = (state.previous.*Axes[axis]).value = (state.current.*Axes[axis]).value = inner.axes[axis];
          end.axisSet[axis] = true;
        }
        if (inner.motionSet) end.motion = state.previous.motion.value = state.current.motion.value = inner.motion;
        if (inner.planeSet) end.plane = state.previous.plane.value = state.current.plane.value = inner.plane;
        if (inner.metricSet) end.metric = state.metric = inner.metric;
        end.motionSet = end.motionSet || inner.motionSet;
        end.planeSet = end.planeSet || inner.planeSet;
        end.metricSet = end.metricSet || inner.metricSet;
      }
    }
    // The section ends at M30, as the run ends it there.
    if ((block.M.given && block.M.value == 30) || state.programEnded) return end;
  }
  return end;
}

bool CSectionEnds::Follow(const CInterpreterState& state, int label, long callLine, int depth, SectionEnd& end) {
  // Calls nested past the run's limit are refused when the whole file has been read.
  if (depth > MaxRunCallDepth) return false;
  if (!indexed) IndexLabels();
  const auto found = labelLines.find(label);
  if (found == labelLines.end() || found->second <= callLine) return false;
  const auto known = followed.find(label);
  if (known != followed.end()) {
    end = known->second;
    return true;
  }
  end = RunSection(state, found->second, depth);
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
  if (!called) return;
  if (end.metricSet) {
    state.metric = end.metric;
    state.unitsNamed = true;
  }
  for (CBlockWords* block : {&state.previous, &state.current}) {
    for (int axis = 0; axis < 3; ++axis) {
      if (end.axisSet[axis]) (block->*Axes[axis]).value = end.axes[axis];
    }
    if (end.motionSet) block->motion.value = end.motion;
    if (end.planeSet) block->plane.value = end.plane;
  }
}

bool CSectionEnds::Called(int label) {
  if (!indexed) IndexLabels();
  return calledLabels.count(label) != 0;
}
