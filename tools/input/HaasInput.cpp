#include "tools/input/HaasInput.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

namespace {

MillRecordStyle HaasStyle() {
  MillRecordStyle style;
  style.writesComments = false;
  style.dwellScale = 0.01;
  style.pauseClosesChain = false;
  style.millInPlaceIsPosition = true;
  style.rapidWritesPosition = false;
  return style;
}

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;


}  // namespace

CHaasInput::CHaasInput(const ConvertRequest& request) : CMillInput(request, eCodeHaas, HaasStyle()) {}

void CHaasInput::ConvertLine(const std::string& line) {
  lZero = false;
  // The abort keys are looked at once a line, before its words are read.
  if (AbortRequested()) return;
  const char* text = line.data();
  const char* const end = text + line.size();
  // An O inside a comment before the program's O line ("(OP 10 ROUGH)") names the program as well; the
  // words around that comment are still the line's.
  const auto namesProgram = [&](std::string_view comment) {
    const std::size_t o = comment.find('O');
    if (headerWritten || o == std::string_view::npos) return;
    WriteHeader(std::string(comment.substr(o + 1)));
    headerWritten = true;
  };
  // A comment that the line limit cut goes on in this piece up to its ")".
  bool inComment = false;
  if (commentCut) {
    const char* close = static_cast<const char*>(std::memchr(text, ')', line.size()));
    const char* stop = close ? close : end;
    namesProgram(std::string_view(text, static_cast<std::size_t>(stop - text)));
    inComment = !close;
    text = close ? close + 1 : end;
  }
  const GCodeDialect dialect = DialectOf(kMillLetters);
  CGCodeLine reader(text, end, dialect);
  GCodeItem item;
  while (reader.Next(item)) {
    if (item.kind == GCodeItemKind::eWord && item.letter == 'O' && !headerWritten) {
      std::string name = NameAfter(line, item.at);
      WriteHeader(name.substr(0, name.find('(')));
      headerWritten = true;
      return;
    }
    if (item.kind == GCodeItemKind::eComment) {
      namesProgram(item.text);
      inComment = !item.closed;
    } else if (item.kind == GCodeItemKind::eOther && item.letter == ')') {
      continue;
    } else if (!ReadItem(item, kMillLetters)) {
      break;
    }
  }
  NoteCommentCut(line, inComment);
  if (!skipMode) {
    EndOfBlock();
    return;
  }
  // A skipped line's words are no words of the next block.
  modal.offsetWordGiven = false;
  blockD = blockH = std::nullopt;
  modal.gCodes = modal.mCodes = CodeSet{};
}

void CHaasInput::InterpretWord(char letter, double value) {
  if (skipMode && letter != 'N') return;
  if (letter == 'L') lZero = WholePart(value) == 0;
  CMillInput::InterpretWord(letter, value);
}

void CHaasInput::InterpretGCode(int code) {
  if (ApplySharedGCode(code)) return;
  switch (code) {
    case 9: case 17: case 43: case 44: case 49: case 60: case 61: case 64:
      return;
    case 12: case 13: modal.circlePocketRequest = code - 11; return;
    case 70: modal.boltHoleRequest = 1; return;
    case 92: modal.shiftRequest = 1; return;
    default: RefuseGCode(code);
  }
}

void CHaasInput::InterpretMCode(int code) {
  switch (code) {
    case 12: modal.aux3 = 1; break;
    case 20: modal.aux3 = 2; break;
    case 97: modal.subprogramRequest = 1; break;
    case 99: modal.subprogramRequest = 2; break;
    default: ApplySharedMCode(code);
  }
}

void CHaasInput::EndOfBlock() {
  if (RefusedBlockWords()) return;
  if (!modal.changed) {
    HandleStops();
    return;
  }
  unitFactor = modal.metric ? 1.0 : 25.4;
  if (modal.shiftRequest == 1) {
    // The block's words name where the tool stands: no motion mode or cycle in force moves it.
    modal.TakeShift();
  } else if (modal.cannedCycle == 0) WriteMotion();
  else if (modal.cannedCycle >= 1 && modal.cannedCycle <= 6) {
    if (modal.boltHoleRequest == 1) {
      WriteBoltHole(modal.cannedCycle);
      modal.lastMotionRecord = 0;
    } else if (lZero) {
      MoveWithoutHole();
    } else {
      WriteCannedCycle(modal.cannedCycle);
      modal.lastMotionRecord = 0;
    }
  }
  if (modal.circlePocketRequest == 1 || modal.circlePocketRequest == 2) {
    WriteCirclePocket(modal.circlePocketRequest);
    modal.lastMotionRecord = 0;
  }
  NoteAxesSet();
  HandleStops();
  modal.ResetBlock();
}

void CHaasInput::HandleStops() {
  if (modal.stop >= 1 && modal.stop <= 3) {
    if (modal.lastMotionRecord == 1) {
      WritePosition();
      modal.lastMotionRecord = 0;
    }
    // One pause per M0, also when the block has no coordinates and its state lives on.
    if (modal.stop == 1) {
      WritePause();
      modal.stop = 0;
    }
  }
  if (modal.subprogramRequest == 1) modal.subprogramTarget = WholePart(modal.p);
  const GCodePoint c = modal.CurrentPosition();
  if (modal.stop == 3 && modal.AuxPending() && (c.x != 0.0 || c.y != 0.0 || c.z != 0.0)) {
    WritePosition();
    modal.lastMotionRecord = 0;
  }
}

void CHaasInput::WriteHeader(std::string name) {
  chainOpen = false;
  WriteHeaderStart(name, 1, twoAxis ? 2 : 1);
  output.Printf("USE_AUX\t%d\n", 1);
  // Without the flag the control leaves out every DWELL of the program: set at the end when a G82 or
  // G89 dwells.
  dwellOffset = output.Tell();
  output.Printf("USE_DWELL\t0\n");
  fixtureOffset = output.Tell();
  output.Printf("USE_FIXTURE\t0\n");
  WriteHeaderEnd();
}

void CHaasInput::FinishOutput() {
  // A rapid writes no record until something follows it: the program's last one would be lost.
  if (status == eConvertDone && modal.lastMotionRecord == 1) {
    WritePosition();
    modal.lastMotionRecord = 0;
  }
  if (headerWritten && dwellUsed) WriteMark("USE_DWELL\t1\n", dwellOffset);
  WriteEventsEnd();
  if (headerWritten && modal.fixture >= 1 && modal.fixture <= 6) WriteMark("USE_FIXTURE\t1\n", fixtureOffset);
}

void CHaasInput::WritePosition() {
  EnsureHeader();
  const GCodePoint c = modal.CurrentPosition();
  positionEnd = c;
  chainOpen = false;
  positionPending = true;
  positionOffset = output.Tell();
  BeginRecord(EventKind::ePosn, "\tPOSITION");
  // On an axis the file has not set the tool stands where the run started it, not at 0.
  WriteCoordinate("XEND\t\t", xKnown ? unitFactor * c.x : 0.0, xKnown ? "A" : "I");
  WriteCoordinate("YEND\t\t", yKnown ? unitFactor * c.y : 0.0, yKnown ? "A" : "I");
  WriteRapidHeight(c);
  output.Printf("TOOL\t\t%d\n", RecordTool());
  output.Printf("RPM\t\t%f\n", modal.speed);
  if (WriteAuxFields()) positionPending = false;
  WriteFixtureField();
  EndRecord();
}

void CHaasInput::MoveWithoutHole() {
  if (RefusedAtLostHeight()) return;
  OpenCycleGroup();
  // A rapid before this one ends where it stands: the tool goes there first, not across and down at once.
  if (modal.lastMotionRecord == 1) WriteRapidEnd();
  // The Z word is the cycle's depth, not a move: only X and Y go, as a rapid that writes no record.
  const GCodePoint target = modal.TargetOf();
  modal.current.x = target.x;
  modal.current.y = target.y;
  modal.lastMotionRecord = 1;
}

void CHaasInput::WriteBoltHole(int cycle) {
  EnsureHeader();
  if (RefusedAtLostHeight()) return;
  const double returnLevel = CycleReturnLevel();
  if (RefusedLevelBelowBottom()) return;
  const double rLevel = RLevel();
  const double depth = modal.CycleDepth(cycleStartLevel);
  const int pecks = cycle == 1 ? CyclePecks(rLevel, depth) : 1;
  const int drillOrBore = cycle == 4 ? 2 : 1;
  const double dwell = (cycle == 3 || cycle == 5) ? modal.cycleDwell * style.dwellScale : 0.0;
  // The circle is centred where the tool stands, which a rapid may have reached without a record of its
  // own: the centre is written as it is, not from the event before.
  const GCodePoint centre = modal.CurrentPosition();
  const int holes = modal.repeatCount;
  const double radius = modal.i;
  const double firstAngle = modal.j * kRadiansPerDegree;
  const double step = 2.0 * std::numbers::pi / (holes > 0 ? holes : 1);
  const double lastAngle = firstAngle + (holes - 1) * step;
  // The BOLT HOLE record crosses between its holes at R; under G98 the file's tool goes back up after each
  // hole and over to the next at that height, so each hole is drilled as a hole line of its own.
  if (!twoAxis && zKnown && holes >= 1 && returnLevel > rLevel + Tolerance()) {
    for (int n = 0; n < holes; ++n) {
      modal.xWord.Set(centre.x + radius * std::cos(firstAngle + n * step), 'A');
      modal.yWord.Set(centre.y + radius * std::sin(firstAngle + n * step), 'A');
      WriteCannedCycle(cycle);
      modal.lastMotionRecord = 0;
    }
    return;
  }
  if (holes >= 1) GoOverHole(centre.x + radius * std::cos(firstAngle), centre.y + radius * std::sin(firstAngle));
  holeUnderTool = false;
  BeginRecord(EventKind::eBoltHole, "\t\tBOLT HOLE");
  output.Printf("NUMHOLES\t%d\n", holes);
  output.Printf("RADIUS\t\t%f\n", unitFactor * radius);
  output.Printf("ANGLE\t\t%f\n", modal.j);
  WriteCoordinate("ZRAPID\t\t", unitFactor * rLevel, "A");
  WriteCoordinate("XCENT\t\t", unitFactor * centre.x, "A");
  WriteCoordinate("YCENT\t\t", unitFactor * centre.y, "A");
  WriteCoordinate("ZEND\t\t", unitFactor * depth, "A");
  output.Printf("PECKS\t\t%d\n", pecks);
  output.Printf("DRILLORBORE\t%d\n", drillOrBore);
  output.Printf("DWELL\t\t%f\n", dwell);
  if (dwell > 0.0) dwellUsed = true;
  output.Printf("ZFEEDRATE\t%f\n", unitFactor * modal.feed);
  WriteAuxFields();
  // A program that uses fixtures asks every event for one; without it the bolt hole is incomplete.
  WriteFixtureField();
  output.Printf("TOOL\t\t%d\n", RecordTool());
  output.Printf("RPM\t\t%f\n", modal.speed);
  positionPending = false;
  EndRecord();
  if (holes < 1) return;
  // The tool is left over the last hole, at the level the cycle goes back up to.
  modal.current.x = centre.x + radius * std::cos(lastAngle);
  modal.current.y = centre.y + radius * std::sin(lastAngle);
  modal.current.z = returnLevel;
  LeaveAtReturnLevel();
  if (!twoAxis && zKnown && returnLevel > rLevel + Tolerance()) WriteRapidEnd();
}

void CHaasInput::WriteCirclePocket(int direction) {
  EnsureHeader();
  const double radius = modal.k > 0.0 ? modal.k : modal.i;
  int passes = 1;
  CWordValue depth = modal.zWord;
  if (modal.incremental) {
    passes = modal.repeatCount < 1 ? 1 : modal.repeatCount;
    depth.Set(passes * modal.zWord.value, 'A');
  }
  BeginRecord(EventKind::eCirclePckt, "\t\tCIRCLE PCKT");
  WriteCoordinate("XCENT\t\t", 0.0, "I");
  WriteCoordinate("YCENT\t\t", 0.0, "I");
  WriteCoordinate("ZRAPID\t\t", 0.0, "I");
  WriteWord("ZEND\t\t", depth);
  output.Printf("RADIUS\t\t%f\n", unitFactor * radius);
  output.Printf("ARCDIR\t\t%d\n", direction);
  output.Printf("PASSES\t\t%d\n", passes);
  output.Printf("FINCUT\t\t%f\n", 0.0);
  output.Printf("FEEDRATE\t%f\n", unitFactor * modal.feed);
  output.Printf("ZFEEDRATE\t%f\n", unitFactor * modal.feed);
  output.Printf("FINFEEDRATE\t%f\n", 0.0);
  WriteAuxFields();
  WriteFixtureField();
  output.Printf("TOOL\t\t%d\n", RecordTool());
  output.Printf("RPM\t\t%f\n", modal.speed);
  output.Printf("RAMPTYPE\t\t 2 \n");
  positionPending = false;
  EndRecord();
}

bool CHaasInput::FollowSubprogram() {
  if (programEnded) return false;
  if (modal.subprogramRequest == 1) {
    repeatCounter = modal.repeatCount;
    returnOffset = input->Tell();
    insideCall = true;
    skipMode = true;
    std::string line;
    for (;;) {
      const LineRead read = input->ReadStreamLine(line);
      if (read == LineRead::eEnd) return true;
      if (read == LineRead::eBadByte) {
        status = eConvertBadByte;
        return false;
      }
      for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      ConvertLine(line);
      if (status != eConvertDone) return false;
      if (modal.blockNumber == modal.subprogramTarget) break;
    }
    subprogramStart = input->Tell();
    skipMode = false;
  } else if (modal.subprogramRequest == 2) {
    if (!insideCall) {
      // Returning without a call would start the program again, without end.
      EndWithNotice(kUncalledReturnNotice);
      modal.subprogramRequest = 0;
      return false;
    }
    if (repeatCounter > 1) {
      input->Seek(subprogramStart);
      skipMode = false;
      --repeatCounter;
    } else {
      input->Seek(returnOffset);
      insideCall = false;
    }
  }
  modal.subprogramRequest = 0;
  return true;
}
