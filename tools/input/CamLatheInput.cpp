#include "tools/input/CamLatheInput.h"

#include <cctype>
#include <cmath>
#include <sstream>
#include <vector>

#include "tools/input/ArcTurn.h"

namespace {

constexpr double kThreadDepthFactor = 1.22686;

std::vector<std::string> BlankSeparatedWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream stream(line);
  std::string word;
  while (stream >> word) words.push_back(word);
  return words;
}

bool StartsNumber(const std::string& word) {
  return std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '+' || word[0] == '-' || word[0] == '.';
}

// A lathe post writes the tool with its offset, T0101 for tool 1 with offset 1. A tool of this control
// carries its own offsets, and it keeps tools 1 to 99 only: the tool is the digits before the last two.
int LatheTool(int tWord) { return tWord >= 100 ? tWord / 100 : tWord; }

// The words of the CAM lathe dialect.
constexpr WordLetters kLetters("FGIKMNPQRSTXZ");

// Which cycle a line names as its first word, or as the word after its N: 130, 137, 138, or 0 for none.
int CycleOfLine(const std::string& line, const GCodeDialect& dialect) {
  CGCodeLine reader(line.data(), line.data() + line.size(), dialect);
  GCodeItem word;
  if (!reader.Next(word)) return 0;
  if (word.kind == GCodeItemKind::eWord && word.letter == 'N' && !reader.Next(word)) return 0;
  if (word.kind != GCodeItemKind::eWord || word.letter != 'G' || word.number.form != NumberForm::eNumber) return 0;
  for (const int code : {130, 137, 138}) {
    if (word.number.value == code) return code;
  }
  return 0;
}

}  // namespace

CCamLatheInput::CCamLatheInput(const ConvertRequest& request) : CGCodeConverter(request, eCodeCamLathe) {}

void CCamLatheInput::ConvertLine(const std::string& line) {
  if (CheckCycleLine(line)) return;
  ScanBlock(line, kLetters);
}

void CCamLatheInput::InterpretWord(char letter, double value) {
  if (ReadSharedWord(letter, value)) return;
  switch (letter) {
    case 'G':
      if (const std::optional<int> code = TakeCode(letter, value)) InterpretGCode(*code);
      break;
    case 'M':
      if (const std::optional<int> code = TakeCode(letter, value)) ApplySharedMCode(*code);
      break;
    case 'T':
      if (!ReadFractionalCode(letter, value)) NoteTool(LatheTool(WholePart(value)));
      break;
    default: break;
  }
}

void CCamLatheInput::InterpretGCode(int code) {
  if (ApplySharedMotionCode(code)) return;
  switch (code) {
    case 17: case 28: case 43: case 61: case 64: return;
    // G80 and G92 end the cycle in force with the block (TakeBlockCodes).
    case 80: return;
    case 83: modal.SetCycle(1, code); return;
    case 85: modal.SetCycle(4, code); return;
    case 92: modal.motion = 5; return;
    case 96: modal.spindleMode = 2; return;
    case 97: modal.spindleMode = 1; return;
    case 98: modal.feedMode = 1; return;
    case 99: modal.feedMode = 2; return;
    default: RefuseGCode(code);
  }
}

void CCamLatheInput::ScaleKeptLengths(double factor) {
  positionEndX *= factor;
  positionEndZ *= factor;
  threadStartX *= factor;
  threadR *= factor;
}

void CCamLatheInput::EndOfBlock() {
  if (RefusedBlockWords()) return;
  if (!modal.changed) {
    HandleStops();
    return;
  }
  unitFactor = modal.metric ? 1.0 : 25.4;
  if (standsAtReturnLevel && modal.cannedCycle == 0) {
    // The move goes on from where the file's cycle left the tool, not from the hole's bottom where the
    // cycle's record ends: on an axis the block does not give, it stays where the tool stands.
    const GCodePoint c = modal.CurrentPosition();
    if (!modal.xWord.found) modal.SetAbsoluteWord(GCodeAxis::eX, c.x);
    if (!modal.zWord.found) modal.SetAbsoluteWord(GCodeAxis::eZ, c.z);
  }
  if (modal.cannedCycle == 0) {
    switch (modal.motion) {
      case 1:
        WritePosition();
        modal.lastMotionRecord = 1;
        modal.ApplyWords();
        break;
      case 2:
        WriteTurn();
        modal.lastMotionRecord = 2;
        break;
      case 3:
        WriteArcMove(1);
        modal.lastMotionRecord = 3;
        break;
      case 4:
        WriteArcMove(2);
        modal.lastMotionRecord = 4;
        break;
      case 5:
        WriteThread();
        modal.lastMotionRecord = 5;
        break;
      default:
        break;
    }
  }
  if (modal.cannedCycle == 1 || modal.cannedCycle == 4) {
    WriteDrillOrBore(modal.cannedCycle);
    modal.lastMotionRecord = 0;
    // The file's cycle goes back up to its R level, where the next move starts.
    modal.current.z = modal.RLevel(modal.current.z);
    standsAtReturnLevel = true;
  }
  // Without a motion code the words move nothing.
  if (modal.cannedCycle != 0 || (modal.motion >= 1 && modal.motion <= 5)) {
    if (modal.xWord.IsAbsolute()) xKnown = true;
    if (modal.zWord.IsAbsolute()) zKnown = true;
  }
  HandleStops();
  modal.ResetBlock();
}

void CCamLatheInput::HandleStops() {
  if (modal.stop == 1) {
    WriteStopPosition();
    modal.stop = 0;
  }
  if (modal.stop == 3 && modal.AuxPending()) modal.lastMotionRecord = 0;
}

void CCamLatheInput::WriteHeader(std::string name) {
  WriteHeaderStart(name, 0, 3);
  output.Printf("USE_AUX\t%d\n", 0);
  output.Printf("USE_FIXTURE\t0\n");
  commentsOffset = output.Tell();
  output.Printf("USE_COMMENTS\t0\n");
  WriteHeaderEnd();
}

void CCamLatheInput::FinishOutput() {
  output.Rewrite(commentsOffset, commentsUsed ? "USE_COMMENTS\t1\n" : "USE_COMMENTS\t0\n");
  if (headerWritten) WriteEventsEnd();
}

void CCamLatheInput::BeginLatheRecord(EventKind kind, std::string_view typeName) {
  EnsureHeader();
  threadIsLast = false;
  BeginRecord(kind, typeName);
}

void CCamLatheInput::EndLatheRecord() {
  output.Printf("COMMENT\tN%d %s\n", modal.blockNumber, modal.comment.c_str());
  modal.ClearComment();
  commentsUsed = true;
  output.Printf("ENDREC\n");
  standsAtReturnLevel = standsAtHoleBottom = false;
}

void CCamLatheInput::WriteSpeedLine(double speed, bool surfaceSpeed) {
  if (surfaceSpeed) output.Printf("SURFACE_SPEED\t\t%f\n", speed * SurfaceSpeedFactor());
  else output.Printf("RPM\t\t%f\n", speed);
}

void CCamLatheInput::WriteFeedLine() {
  if (modal.feedMode == 2) output.Printf("FEED_PER_REV\t%f\n", unitFactor * modal.feed);
  else output.Printf("FEED_PER_MIN\t%f\n", unitFactor * modal.feed);
}

void CCamLatheInput::WriteCoordinate(const char* name, double value, const std::string& mark) {
  output.Printf("%s%f%s\n", name, value, mark.c_str());
}

void CCamLatheInput::WriteBeginFields(const GCodePoint& c) {
  if (modal.lastMotionRecord == 1 || positionPending || standsAtReturnLevel || standsAtHoleBottom) {
    // On an axis the file has not set the cut begins where the run started the tool, not at 0.
    WriteCoordinate("XBEG\t\t", xKnown ? unitFactor * c.x : 0.0, xKnown ? "A" : "I");
    WriteCoordinate("ZBEG\t\t", zKnown ? unitFactor * c.z : 0.0, zKnown ? "A" : "I");
  } else {
    WriteCoordinate("XBEG\t\t", 0.0, "I");
    WriteCoordinate("ZBEG\t\t", 0.0, "I");
  }
}

void CCamLatheInput::WritePosition() {
  const GCodePoint target = modal.TargetOf();
  const GCodePoint c = modal.CurrentPosition();
  // Before the file sets an axis the tool is not at 0 on it but where the run starts: a rapid to a place
  // on that axis goes there, even to 0.
  const bool toUnsetAxis = (!xKnown && modal.xWord.IsAbsolute()) || (!zKnown && modal.zWord.IsAbsolute());
  if (!toUnsetAxis && Near(c.x, target.x, kRapidTolerance) && Near(c.y, target.y, kRapidTolerance) &&
      Near(c.z, target.z, kRapidTolerance))
    return;
  EnsureHeader();
  positionEndX = target.x;
  positionEndZ = target.z;
  positionPending = true;
  positionOffset = output.Tell();
  BeginLatheRecord(EventKind::ePosn, "\tPOSITION");
  WriteCoordinate("XEND\t\t", unitFactor * modal.xWord.value, modal.xWord.mark);
  WriteCoordinate("ZEND\t\t", unitFactor * modal.zWord.value, modal.zWord.mark);
  modal.ApplyWords();
  output.Printf("TOOL\t\t%d\n", RecordTool());
  WriteSpeedLine(modal.speed, modal.spindleMode == 2);
  output.Printf("CONTINUE\t\t1\n");
  EndLatheRecord();
}

void CCamLatheInput::WriteStopPosition() {
  positionPending = false;
  const GCodePoint c = modal.CurrentPosition();
  BeginLatheRecord(EventKind::ePosn, "\tPOSITION");
  // On an axis the file has not set the tool stays where the run started it, not at 0.
  WriteCoordinate("XEND\t\t", xKnown ? unitFactor * c.x : 0.0, xKnown ? "A" : "I");
  WriteCoordinate("ZEND\t\t", zKnown ? unitFactor * c.z : 0.0, zKnown ? "A" : "I");
  output.Printf("TOOL\t\t%d\n", RecordTool());
  WriteSpeedLine(modal.speed, modal.spindleMode == 2);
  output.Printf("CONTINUE\t\t2\n");
  EndLatheRecord();
}

void CCamLatheInput::WriteTurn() {
  EnsureHeader();
  const GCodePoint c = modal.CurrentPosition();
  const double t = modal.metric ? 0.0127 : 0.0005;
  if (positionPending && Near(positionEndX, c.x, t) && Near(positionEndZ, c.z, t))
    output.TruncateTo(positionOffset);
  // A cut along the axis from the centre line is a drilled hole.
  if (c.x == 0.0 && modal.xWord.value == 0.0) {
    const GCodePoint end = modal.TargetOf();
    WriteDrillOrBore(1);
    // The file's feed ends at the hole's bottom, the DRILL record back up where it began: the next event
    // begins at the bottom, also after a rapid (where a cycle's tool would stay up).
    modal.current = end;
    standsAtHoleBottom = true;
    return;
  }
  BeginLatheRecord(EventKind::eMill, "\t\tTURN");
  WriteBeginFields(c);
  WriteCoordinate("XEND\t\t", unitFactor * modal.xWord.value, modal.xWord.mark);
  WriteCoordinate("ZEND\t\t", unitFactor * modal.zWord.value, modal.zWord.mark);
  modal.ApplyWords();
  output.Printf("TOOL_OFFSET\t%d\n", modal.compensation);
  WriteFeedLine();
  output.Printf("CHAMFER\t\t%f\n", 0.0);
  output.Printf("TOOL\t\t%d\n", RecordTool());
  WriteSpeedLine(modal.speed, modal.spindleMode == 2);
  positionPending = false;
  EndLatheRecord();
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// A point of the lathe's arc plane: the radius (half of X) first, Z second.
struct PlanePoint {
  double r = 0.0;
  double z = 0.0;
};

// The centre of an arc given by its radius R (G2 is clockwise with the radius first, Z second): on the
// chord's perpendicular, on the side of the short arc for a positive R and of the long one for a
// negative R; the chord's midpoint when R is too short for the chord.
PlanePoint CentreFromRadius(const PlanePoint& s, const PlanePoint& e, double radius, bool clockwise) {
  const double dr = e.r - s.r;
  const double dz = e.z - s.z;
  const double half = std::hypot(dr, dz) / 2.0;
  PlanePoint centre{(s.r + e.r) / 2.0, (s.z + e.z) / 2.0};
  if (half == 0.0 || std::fabs(radius) <= half) return centre;
  const double off = std::sqrt(radius * radius - half * half) / (2.0 * half);
  // The right of the chord holds the centre of a short clockwise arc.
  const double side = (clockwise ? 1.0 : -1.0) * (radius < 0.0 ? -1.0 : 1.0);
  centre.r += side * dz * off;
  centre.z -= side * dr * off;
  return centre;
}

// How far the arc turns about its centre, in (0, 2 pi]; a whole turn when it ends where it began.
double Sweep(const PlanePoint& s, const PlanePoint& e, const PlanePoint& centre, bool clockwise, bool closed) {
  if (closed) return 2.0 * kPi;
  const double from = std::atan2(s.z - centre.z, s.r - centre.r);
  return TurnBetween(from, std::atan2(e.z - centre.z, e.r - centre.r), !clockwise);
}

}  // namespace

void CCamLatheInput::WriteArcMove(int direction) {
  const GCodePoint c = modal.CurrentPosition();
  const GCodePoint target = modal.TargetOf();
  const bool clockwise = direction == 1;
  const PlanePoint start{c.x / 2.0, c.z};
  const PlanePoint end{target.x / 2.0, target.z};
  PlanePoint centre;
  if (modal.i != 0.0 || modal.k != 0.0) {
    centre = {start.r + modal.i, start.z + modal.k};
  } else if (modal.rWord.value != 0.0 && !modal.SamePoint(c, {target.x, c.y, target.z})) {
    centre = CentreFromRadius(start, end, modal.rWord.value, clockwise);
  } else if (modal.rWord.value != 0.0) {
    RefuseLine(kRadiusArcWithoutEndNotice);
    return;
  } else {
    // Without a centre the arc has no path: the control would cut a straight line or nothing.
    RefuseLine(kArcWithoutCentreNotice);
    return;
  }
  // The ARC record holds a radius and a direction, so its centre is the short arc's: an arc that turns
  // further goes in two, through the point halfway round.
  const double sweep = Sweep(start, end, centre, clockwise, modal.SamePoint(c, target));
  if (sweep > kPi + 1e-9) {
    const double a0 = std::atan2(start.z - centre.z, start.r - centre.r);
    const double halfway = a0 + (clockwise ? -sweep : sweep) / 2.0;
    const double radius = std::hypot(start.r - centre.r, start.z - centre.z);
    modal.SetAbsoluteWord(GCodeAxis::eX, 2.0 * (centre.r + radius * std::cos(halfway)));
    modal.SetAbsoluteWord(GCodeAxis::eY, c.y);
    modal.SetAbsoluteWord(GCodeAxis::eZ, centre.z + radius * std::sin(halfway));
    WriteArc(direction, centre.r, centre.z);
    modal.SetAbsoluteWord(GCodeAxis::eX, target.x);
    modal.SetAbsoluteWord(GCodeAxis::eY, target.y);
    modal.SetAbsoluteWord(GCodeAxis::eZ, target.z);
  }
  WriteArc(direction, centre.r, centre.z);
}

void CCamLatheInput::WriteArc(int direction, double centreRadius, double centreZ) {
  const GCodePoint c = modal.CurrentPosition();
  const GCodePoint target = modal.TargetOf();
  BeginLatheRecord(EventKind::eArc, "\t\tARC");
  WriteBeginFields(c);
  WriteCoordinate("XEND\t\t", unitFactor * modal.xWord.value, modal.xWord.mark);
  WriteCoordinate("ZEND\t\t", unitFactor * modal.zWord.value, modal.zWord.mark);
  modal.ApplyWords();
  // The control puts the centre on the chord's perpendicular at the distance RADIUS gives: the radius
  // that puts it level with the file's centre, so a file whose ends are rounded keeps its centre.
  const double dr = target.x / 2.0 - c.x / 2.0;
  const double dz = target.z - c.z;
  const double chord = std::hypot(dr, dz);
  const double offChord =
      chord > 0.0 ? std::fabs((centreRadius - c.x / 2.0) * dz - (centreZ - c.z) * dr) / chord : 0.0;
  output.Printf("RADIUS\t\t%f\n", unitFactor * std::hypot(chord / 2.0, offChord));
  output.Printf("TOOL_OFFSET\t%d\n", modal.compensation);
  WriteFeedLine();
  output.Printf("CHAMFER\t\t%f\n", 0.0);
  output.Printf("TOOL\t\t%d\n", RecordTool());
  WriteSpeedLine(modal.speed, modal.spindleMode == 2);
  output.Printf("ARCDIR\t\t%d\n", direction);
  positionPending = false;
  EndLatheRecord();
}

void CCamLatheInput::WriteDrillOrBore(int cycle) {
  // A lathe file has no G91: its R and Z are where they are.
  const double rLevel = modal.RLevel(modal.current.z);
  const double depth = modal.CycleDepth(modal.current.z);
  const int pecks = cycle == 1 ? CyclePecks(rLevel, depth) : 1;
  const bool bore = cycle == 4;
  const GCodePoint c = modal.CurrentPosition();
  if (bore) BeginLatheRecord(EventKind::eBore, "\t\tBORE");
  else BeginLatheRecord(EventKind::eDrill, "\t\tDRILL");
  WriteCoordinate("ZRAPID\t\t", unitFactor * rLevel, "A");
  if (modal.lastMotionRecord == 1) {
    if (bore) WriteCoordinate("XEND\t\t", unitFactor * c.x, "A");
    WriteCoordinate("ZEND\t\t", unitFactor * depth, "A");
  } else {
    if (bore) WriteCoordinate("XEND\t\t", unitFactor * modal.xWord.value, modal.xWord.mark);
    WriteCoordinate("ZEND\t\t", unitFactor * depth, "A");
    modal.ApplyWords();
  }
  if (!bore) output.Printf("PECKS\t\t%d\n", pecks);
  output.Printf("TOOL\t\t%d\n", RecordTool());
  WriteFeedLine();
  WriteSpeedLine(modal.speed, modal.spindleMode == 2);
  positionPending = false;
  EndLatheRecord();
}

void CCamLatheInput::WriteThread() {
  const GCodePoint target = modal.TargetOf();
  if (modal.lastMotionRecord == 5 && threadIsLast) {
    // A further pass of the same thread: its tail is written again with the new depth.
    ++threadPasses;
    const int side = target.x < threadStartX ? 2 : 1;
    output.TruncateTo(threadSideOffset);
    output.Printf("SIDE\t\t%d\n", side);
    const double begin = side == 2 ? threadStartX : target.x;
    const double minor = side == 2 ? target.x : threadStartX;
    WriteCoordinate("XBEG\t\t", unitFactor * begin, "A");
    WriteCoordinate("XEND\t\t", unitFactor * (begin + threadR), "A");
    WriteCoordinate("MINOR_DIAMETER\t\t", unitFactor * minor, "A");
    output.Printf("PASSES\t\t%d\n", threadPasses);
    EndLatheRecord();
    return;
  }
  const GCodePoint c = modal.CurrentPosition();
  positionPending = false;
  BeginLatheRecord(EventKind::eThread, "\tTHREAD");
  WriteCoordinate("ZBEG\t\t", unitFactor * c.z, "A");
  WriteCoordinate("ZEND\t\t", unitFactor * target.z, "A");
  output.Printf("PITCH\t\t%f\n", unitFactor * modal.feed);
  output.Printf("ANGLE\t\t%f\n", 29.5);
  output.Printf("SPRING_PASSES\t\t1\n");
  output.Printf("NUMSTARTS\t\t1\n");
  output.Printf("TOOL\t\t%d\n", RecordTool());
  if (modal.q * 0.001 > 0.0)
    output.Printf("COMMENT\tWARNING: shift angle=%f degrees not supported\n", modal.q * 0.001);
  WriteSpeedLine(modal.speed, modal.spindleMode == 2);
  threadStartX = c.x;
  threadR = modal.rWord.value;
  threadPasses = 1;
  threadSideOffset = output.Tell();
  output.Printf("SIDE\t\t%d\n", 2);
  WriteCoordinate("XBEG\t\t", unitFactor * c.x, "A");
  WriteCoordinate("XEND\t\t", unitFactor * (c.x + threadR), "A");
  WriteCoordinate("MINOR_DIAMETER\t\t", unitFactor * (c.x - kThreadDepthFactor * modal.feed), "A");
  output.Printf("PASSES\t\t%d\n", 1);
  EndLatheRecord();
  threadIsLast = true;
}

bool CCamLatheInput::CheckCycleLine(const std::string& line) {
  const int cycle = CycleOfLine(line, DialectOf(kLetters));
  if (cycle == 0) return false;
  // Every cycle line holds lengths, read in the units the file has named.
  if (!unitsNamed) {
    RefuseLine(kUnitsNotNamedNotice);
    return true;
  }
  unitFactor = modal.metric ? 1.0 : 25.4;
  switch (cycle) {
    case 130: WriteDrillCycleLine(line); return true;
    case 137: WriteThreadCycleLine(line, false); return true;
    case 138: WriteThreadCycleLine(line, true); return true;
    default: return false;
  }
}

NamedWord CCamLatheInput::FindNamedWord(const char* name, const std::string& line) {
  const std::vector<std::string> words = BlankSeparatedWords(line);
  if (words.empty()) {
    status = eConvertMissingWord;
    return {};
  }
  const std::string key = name;
  for (std::size_t index = 0; index < words.size(); ++index) {
    const std::string& word = words[index];
    if (word.rfind(key, 0) != 0) continue;
    std::string value = word.substr(key.size());
    // A number after blanks is the word's, as the blocks read it ("ZE -1." is ZE-1.), never a 0.
    if (value.empty() && index + 1 < words.size() && StartsNumber(words[index + 1])) value = words[index + 1];
    if (!value.empty() && std::isalpha(static_cast<unsigned char>(value[0]))) continue;
    NamedWord found;
    if (!value.empty() && (value.back() == 'A' || value.back() == 'I')) {
      found.mark = value.substr(value.size() - 1);
      value.pop_back();
    }
    // The value is one number, as a block's word is, or the line is refused: "ZE-1,5" is not ZE-1.
    const WordNumber number = ReadWordNumber(value.data(), value.data() + value.size(), DialectOf(kLetters));
    if (number.form == NumberForm::eNumber) found.value = number.value;
    if (number.form != NumberForm::eNumber || number.end != value.data() + value.size())
      RefuseLine(key + kNotOneNumberNotice);
    return found;
  }
  return {};
}

void CCamLatheInput::WriteCycleSpeed(const std::string& line) {
  const double surfaceSpeed = FindNamedWord("SS", line).value;
  const double speed = FindNamedWord("S", line).value;
  if (surfaceSpeed > 0.0) WriteSpeedLine(surfaceSpeed, true);
  else if (speed > 0.0) WriteSpeedLine(speed, false);
}

void CCamLatheInput::WriteDrillCycleLine(const std::string& line) {
  BeginLatheRecord(EventKind::eDrill, "\tDRILL");
  const NamedWord rapid = FindNamedWord("ZR", line);
  const NamedWord end = FindNamedWord("ZE", line);
  WriteCoordinate("ZRAPID\t\t", unitFactor * rapid.value, rapid.mark);
  WriteCoordinate("ZEND\t\t", unitFactor * end.value, end.mark);
  output.Printf("TOOL\t\t%d\n", ToolOrFirst(LatheTool(WholePart(FindNamedWord("T", line).value))));
  const double feedPerMinute = FindNamedWord("F", line).value;
  const double feedPerRevolution = FindNamedWord("RV", line).value;
  if (feedPerMinute > 0.0) output.Printf("FEED_PER_MIN\t%f\n", unitFactor * feedPerMinute);
  else if (feedPerRevolution > 0.0) output.Printf("FEED_PER_REV\t%f\n", unitFactor * feedPerRevolution);
  WriteCycleSpeed(line);
  output.Printf("PECKS\t\t%d\n", WholePart(FindNamedWord("NP", line).value));
  positionPending = false;
  EndLatheRecord();
}

void CCamLatheInput::WriteThreadCycleLine(const std::string& line, bool withMinorDiameter) {
  BeginLatheRecord(EventKind::eThread, "\tTHREAD");
  for (const char* name : {"XB", "ZB", "XE", "ZE"}) {
    const NamedWord word = FindNamedWord(name, line);
    const std::string field = std::string(name[0] == 'X' ? "X" : "Z") + (name[1] == 'B' ? "BEG\t\t" : "END\t\t");
    WriteCoordinate(field.c_str(), unitFactor * word.value, word.mark);
  }
  output.Printf("PITCH\t\t%f\n", unitFactor * FindNamedWord("PI", line).value);
  output.Printf("SIDE\t\t%d\n", WholePart(FindNamedWord("SI", line).value) != 0 ? 2 : 1);
  output.Printf("ANGLE\t\t%f\n", FindNamedWord("A", line).value);
  output.Printf("SPRING_PASSES\t\t%d\n", WholePart(FindNamedWord("SP", line).value));
  output.Printf("NUMSTARTS\t\t%d\n", WholePart(FindNamedWord("ST", line).value));
  output.Printf("PASSES\t\t%d\n", WholePart(FindNamedWord("NP", line).value));
  output.Printf("TOOL\t\t%d\n", ToolOrFirst(LatheTool(WholePart(FindNamedWord("T", line).value))));
  WriteCycleSpeed(line);
  if (withMinorDiameter) {
    const NamedWord minor = FindNamedWord("XM", line);
    WriteCoordinate("MINOR_DIAMETER\t\t", unitFactor * minor.value, minor.mark);
  }
  positionPending = false;
  EndLatheRecord();
}
