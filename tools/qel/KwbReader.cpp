/*
 * Converts mill block files to program text, driven by a table that maps a block code to the keys
 * of its record. Convert reads the input twice through the same path of ConvertWithOutline,
 * ConvertLine and ConvertBlock. The silent first pass gathers the unit factor, home position,
 * auxiliary flag, tools and block codes; the second writes, so its header can state facts from
 * later lines. The codes are needed because a polygon pocket becomes several events, which shifts
 * the block numbers in FE and LE. CKwaReader runs the same code with kwaMode set.
 */
#include "tools/qel/KwbReader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "gcode/WordNumber.h"
#include "tools/qel/BlockWords.h"

namespace {

// Own keys of the mill blocks.
constexpr const char* kRpm = "RPM";
constexpr const char* kRepeatEvents = "REPEAT EVENTS";
constexpr const char* kShapeEvents = "SHAPE EVENTS";
constexpr const char* kMirrorAxis = "MIRRORAXIS";
constexpr const char* kWholeRpm = "WHOLE RPM";
constexpr const char* kOutlineStart = "OUTLINE START";

const BlockKey kSpindleKey = Own(kRpm);
const BlockKey kRampType = Fixed("RAMPTYPE\t\t 2 \n");

std::vector<BlockKey> Joined(std::vector<BlockKey> first, const std::vector<BlockKey>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::vector<BlockKey> MillLine(bool arc) {
  std::vector<BlockKey> keys = {Coordinate("XB", "XBEG\t\t"), Coordinate("YB", "YBEG\t\t"),
                                Coordinate("ZR", "ZRAPID\t\t"), Coordinate("ZB", "ZBEG\t\t"),
                                Coordinate("XE", "XEND\t\t"),   Coordinate("YE", "YEND\t\t"),
                                Coordinate("ZE", "ZEND\t\t")};
  if (arc)
    keys = Joined(keys, {Coordinate("XC", "XCENT\t\t"), Coordinate("YC", "YCENT\t\t"), Coordinate("ZC", "ZCENT\t\t")});
  keys = Joined(keys, {Integer("TC", "TOOL_OFFSET\t"), Length("F", "FEEDRATE\t"), Length("FZ", "ZFEEDRATE\t"),
                       Length("CR", "CONRAD\t\t"), Integer("T", "TOOL\t\t"), kSpindleKey});
  if (arc) keys.push_back(Own(kArcDirection));
  return Joined(keys, {kAuxBegin, kAuxEnd, Own(kContinue)});
}

// XEND and YEND come from the XD and YD words here, where MillLine takes XE and YE. Pocket and
// profile differ in the closing ramp line alone.
std::vector<BlockKey> RectangleKeys(bool pocket) {
  std::vector<BlockKey> keys = {
      Coordinate("XB", "XBEG\t\t"), Coordinate("YB", "YBEG\t\t"),     Coordinate("XD", "XEND\t\t"),
      Coordinate("YD", "YEND\t\t"), Coordinate("ZR", "ZRAPID\t\t"),   Coordinate("ZE", "ZEND\t\t"),
      Integer("DR", "ARCDIR\t\t"),  Integer("NP", "PASSES\t\t"),      Integer("TC", "TOOL_OFFSET\t"),
      Length("FC", "FINCUT\t\t"),   Length("F", "FEEDRATE\t"),        Length("FZ", "ZFEEDRATE\t"),
      Length("FF", "FINFEEDRATE\t"), Length("CR", "CONRAD\t\t"),      kAuxBegin,
      kAuxEnd,                      Integer("T", "TOOL\t\t"),          kSpindleKey};
  if (pocket) keys.push_back(kRampType);
  return keys;
}

std::vector<BlockKey> CircleKeys(bool pocket) {
  std::vector<BlockKey> keys = {Coordinate("XC", "XCENT\t\t"), Coordinate("YC", "YCENT\t\t"),
                                Coordinate("ZR", "ZRAPID\t\t"), Coordinate("ZE", "ZEND\t\t"),
                                Length("R", "RADIUS\t\t"),      Integer("DR", "ARCDIR\t\t"),
                                Integer("NP", "PASSES\t\t")};
  // A circle pocket has no tool offset line and gets the ramp line at the end instead.
  if (!pocket) keys.push_back(Integer("TC", "TOOL_OFFSET\t"));
  keys = Joined(keys, {Length("FC", "FINCUT\t\t"), Length("F", "FEEDRATE\t"), Length("FZ", "ZFEEDRATE\t"),
                       Length("FF", "FINFEEDRATE\t"), kAuxBegin, kAuxEnd, Integer("T", "TOOL\t\t"), kSpindleKey});
  if (pocket) keys.push_back(kRampType);
  return keys;
}

// A contour element has no begin point, tool, speed or feed. Each value key gets a matching _SRC
// line, and the auxiliary keys belong to the straight line alone.
std::vector<BlockKey> ContourLine(bool arc) {
  std::vector<BlockKey> keys = {Coordinate("XE", "XEND\t\t"), Coordinate("YE", "YEND\t\t")};
  if (arc) keys = Joined(keys, {Coordinate("XC", "XCENT\t\t"), Coordinate("YC", "YCENT\t\t")});
  keys.push_back(Length("CR", "CONRAD\t\t"));
  if (arc) keys.push_back(Own(kArcDirection));
  keys = Joined(keys, {Fixed("XEND_SRC\t\t 1 \n"), Fixed("YEND_SRC\t\t 1 \n")});
  if (arc) keys = Joined(keys, {Fixed("XCENT_SRC\t\t 1 \n"), Fixed("YCENT_SRC\t\t 1 \n")});
  keys.push_back(Fixed("CONRAD_SRC\t\t 1 \n"));
  if (arc) return Joined(keys, {Fixed("ARCDIR_SRC\t\t 1 \n")});
  return Joined(keys, {kAuxBegin, kAuxEnd});
}

// The polygon pocket's record before its corners.
const std::vector<BlockKey>& PolygonPocketKeys() {
  static const std::vector<BlockKey> keys = {
      Integer("NP", "PASSES\t\t"),       Length("FZ", "ZFEEDRATE\t"),  Length("F", "FEEDRATE\t"),
      Length("FC", "FINCUT\t\t"),        Length("FF", "FINFEEDRATE\t"), Integer("T", "TOOL\t\t"),
      kSpindleKey,                          kRampType,                    kAuxBegin,
      kAuxEnd,                           Coordinate("XA", "XBEG\t\t"), Coordinate("YA", "YBEG\t\t"),
      Coordinate("ZR", "ZRAPID\t\t"),    Coordinate("ZE", "ZEND\t\t")};
  return keys;
}

// Built at the first call and not changed afterwards, so the pointers FindLayout returns into it
// stay valid. The order of the keys is the order of the lines in the record.
const std::vector<BlockLayout>& MillLayouts() {
  static const std::vector<BlockLayout> layouts = {
      {"G100", "TYPE\t\t%d\tPOSITION\n", EventKind::ePosn,
       {Coordinate("X", "XEND\t\t"), Coordinate("Y", "YEND\t\t"), Coordinate("ZR", "ZRAPID\t\t"),
        Integer("T", "TOOL\t\t"), kSpindleKey, kAuxBegin, kAuxEnd},
       true},
      {"G101", "TYPE\t\t%d\t\tMILL\n", EventKind::eMill, MillLine(false), true},
      {"G102", "TYPE\t\t%d\t\tARC\n", EventKind::eArc, MillLine(true), true},
      {"G103", "TYPE\t\t%d\t\tARC\n", EventKind::eArc, MillLine(true), true},
      {"G104", "TYPE\t\t%d\t\tBOLT HOLE\n", EventKind::eBoltHole,
       {Integer("DB", "DRILLORBORE\t"), Integer("HL", "NUMHOLES\t"), Coordinate("XC", "XCENT\t\t"),
        Coordinate("YC", "YCENT\t\t"), Coordinate("ZR", "ZRAPID\t\t"), Coordinate("Z", "ZEND\t\t"),
        Length("R", "RADIUS\t\t"), Real("A", "ANGLE\t\t"), Integer("NP", "PECKS\t\t"), Integer("T", "TOOL\t\t"),
        kSpindleKey, Length("FZ", "ZFEEDRATE\t"), kAuxBegin, kAuxEnd, Real("DW", "DWELL\t\t")},
       true},
      {"G105", "TYPE\t\t%d\t\tSUB REPEAT NS\n", EventKind::eSubRepeat,
       {Own(kRepeatEvents), Coordinate("XO", "XOFFSET\t\t"), Coordinate("YO", "YOFFSET\t\t"),
        Coordinate("ZO", "ZOFFSET\t\t"), Coordinate("ZF", "ZRAPIDOFFSET\t"), Integer("RE", "NUMREPEATS\t"),
        Fixed("PCTRPM\t\t100\n"), Fixed("PCTFEED\t\t100\n"), Integer("T", "TOOL\t\t"), kSpindleKey, kAuxBegin},
       true},
      {"G106", "TYPE\t\t%d\t\tRECT PCKT NS\n", EventKind::eRectPckt, RectangleKeys(true), true},
      {"G107", "TYPE\t\t%d\t\tRECT PROFILE\n", EventKind::eRectProfile, RectangleKeys(false), true},
      {"G108", "TYPE\t\t%d\t\tCIRCLE PCKT\n", EventKind::eCirclePckt, CircleKeys(true), true},
      {"G109", "TYPE\t\t%d\t\tCIRCLE PROFILE\n", EventKind::eCircleProfile, CircleKeys(false), true},
      // The polygon pockets: the pocket record here, one contour record per corner after it.
      {"G110", "TYPE\t\t%d\t\tIRREG PCKT NS\n", EventKind::eIrregPckt, PolygonPocketKeys(), true},
      {"G111", "TYPE\t\t%d\t\tIRREG PCKT NS\n", EventKind::eIrregPckt, PolygonPocketKeys(), true},
      // Stored programs rely on the event numbers that blocks 114 and 115 give their FE and LE words:
      // the extra events counted are those before the mirror or rotate block itself, not those before
      // the blocks that FE and LE name. Keep it so.
      {"G114", "TYPE\t\t%d\t\tSUB MIRROR NS\n", EventKind::eSubMirror,
       {Own(kShapeEvents), Fixed("CUTTINGORDER\t\t 1 \n"), Own(kMirrorAxis), Coordinate("XO", "XOFFSET\t\t"),
        Coordinate("YO", "YOFFSET\t\t"), kAuxBegin}},
      {"G115", "TYPE\t\t%d\t\tSUB ROTATE NS\n", EventKind::eSubRotateZAxis,
       {Own(kShapeEvents), Integer("DR", "ARCDIR\t\t"), Coordinate("XC", "XCENT\t\t"), Coordinate("YC", "YCENT\t\t"),
        Coordinate("ZC", "ZCENT\t\t"), Real("A", "ANGLE\t\t"), Integer("RE", "NUMREPEATS\t"), kAuxBegin, kAuxEnd}},
      {"G116", "TYPE\t\t%d\t\tDRILL\n", EventKind::eDrill,
       {Coordinate("X", "XEND\t\t"), Coordinate("Y", "YEND\t\t"), Coordinate("ZR", "ZRAPID\t\t"),
        Coordinate("ZE", "ZEND\t\t"), Integer("NP", "PECKS\t\t"), Length("FZ", "ZFEEDRATE\t"),
        Integer("DB", "DRILLORBORE\t"), Real("DW", "DWELL\t\t"), kAuxBegin, kAuxEnd, Integer("T", "TOOL\t\t"),
        kSpindleKey},
       true},
      {"G119", "TYPE\t\t%d\t\tHELIX NS\n", EventKind::eHelix,
       {Coordinate("XC", "XCENT\t\t"), Coordinate("YC", "YCENT\t\t"), Coordinate("ZR", "ZRAPID\t\t"),
        Coordinate("ZB", "ZBEG\t\t"), Coordinate("ZE", "ZEND\t\t"), Length("R", "RADIUS\t\t"), Real("A", "ANGLE\t\t"),
        Real("NR", "NUMREV\t\t"), Integer("DR", "ARCDIR\t\t"), Integer("TC", "TOOL_OFFSET\t"),
        Length("FZ", "ZFEEDRATE\t"), Length("F", "FEEDRATE\t"), kAuxBegin, kAuxEnd, Integer("T", "TOOL\t\t"),
        kSpindleKey},
       true},
      {"G120", "TYPE\t\t%d\t\tPAUSE NS\n", EventKind::ePause, {}},
      {"G140", "TYPE\t\t%d\t\tIRREG PCKT NS\n", EventKind::eIrregPckt,
       {Integer("TC", "TOOL_OFFSET\t"), Integer("NP", "PASSES\t\t"), Length("FZ", "ZFEEDRATE\t"),
        Length("F", "FEEDRATE\t"), Length("FC", "FINCUT\t\t"), Length("FF", "FINFEEDRATE\t"), Own(kWholeRpm),
        Integer("T", "TOOL\t\t"), kSpindleKey, kRampType, kAuxBegin, kAuxEnd, Own(kOutlineStart)},
       true},
      {"G201", "TYPE\t\t%d\t\tOVU MILL NS\n", EventKind::eOvuMill, ContourLine(false)},
      {"G202", "TYPE\t\t%d\t\tOVU ARC NS\n", EventKind::eOvuArc, ContourLine(true)},
      {"G203", "TYPE\t\t%d\t\tOVU ARC NS\n", EventKind::eOvuArc, ContourLine(true)},
  };
  return layouts;
}

}  // namespace

// Counts the contour records that the first n blocks add beyond one event per block. The 3 and 4
// must match what WritePolygonCorners writes. For the codes 101, 110, 111 the result is 3 with n =
// 2 and 7 with n = 3.
int CBlockCodeList::ExtraEventsBefore(long long n) const {
  // n can come from a word in the file. The sign is tested before the cast, which would turn -1
  // into a huge count; a number past the end takes the whole list.
  const std::size_t count = n <= 0 ? 0 : std::min(static_cast<std::size_t>(n), codes.size());
  int extra = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (codes[i] == 110) extra += 3;
    if (codes[i] == 111) extra += 4;
  }
  return extra;
}

CKwbReader::CKwbReader(const ConvertRequest& convertRequest) : CKwbReader(convertRequest, true) {}

// openFiles is false for a derived reader that checks its codes first, so that a wrong pair of
// codes leaves the files unopened.
CKwbReader::CKwbReader(const ConvertRequest& convertRequest, bool openFiles) : CBlockReader(convertRequest) {
  if (openFiles) OpenFiles();
}

CKwaReader::CKwaReader(const ConvertRequest& convertRequest) : CKwbReader(convertRequest, false) {
  if (convertRequest.sourceCode != eCodeKwaMill || convertRequest.targetCode != eCodeProgramText) {
    status = eConvertWrongSource;
    return;
  }
  SetKwaMode(true);
  OpenFiles();
}

// The sum is made in long long and clamped, so a block number near the int limit cannot overflow.
int CKwbReader::EventOf(double blockValue, int extraEvents) const {
  const long long event = static_cast<long long>(WholePart(blockValue)) + extraEvents;
  return static_cast<int>(std::clamp<long long>(event, INT_MIN, INT_MAX));
}

void CKwbReader::WriteOwnKey(const BlockKey& key) {
  const std::string name = key.word;
  if (name == kRpm) {
    // Without an S word this line is left out, while the whole-number form below writes 0. A G140
    // record asks for both.
    const CWordValue speed = Word("S");
    if (speed.found) WriteOut("RPM\t\t%f\n", speed.value);
  } else if (name == kWholeRpm) {
    WriteOut("RPM\t\t%d\n", WholePart(Word("S").value));
  } else if (name == kArcDirection) {
    // The even codes 102 and 202 give 1, the odd codes 103 and 203 give 2.
    WriteOut("ARCDIR\t\t%d\n", currentCode % 2 == 0 ? 1 : 2);
  } else if (name == kContinue) {
    // The test is on the sign as written, so CR-0 counts as negative too, which a comparison of
    // the value would miss.
    if (kwaMode) WriteOut("CONTINUE\t\t%d\n", HasWordPrefix("CR-", words) ? 2 : 1);
  } else if (name == kRepeatEvents) {
    // FE and LE are block numbers from 1, so block n has n - 1 blocks before it. For FE5 with a
    // G110 as the second block, the first four blocks add 3 events and FIRSTEVENT is 8.
    const double first = Word("FE").value;
    const double last = Word("LE").value;
    WriteOut("FIRSTEVENT\t%d\n", EventOf(first, blockCodes.ExtraEventsBefore(WholePart(first) - 1LL)));
    WriteOut("LASTEVENT\t%d\n", EventOf(last, blockCodes.ExtraEventsBefore(WholePart(last) - 1LL)));
  } else if (name == kShapeEvents) {
    // blockIndex counts from 0 and so equals the number of blocks before this one; both numbers
    // get the same shift. In a sixth block, with a G110 as the fifth, FE2 and LE4 are written as 5
    // and 7.
    const int offset = blockCodes.ExtraEventsBefore(blockIndex);
    WriteOut("FIRSTEVENT\t%d\n", EventOf(Word("FE").value, offset));
    WriteOut("LASTEVENT\t%d\n", EventOf(Word("LE").value, offset));
  } else if (name == kMirrorAxis) {
    // Any other value writes no MIRRORAXIS line.
    const int axis = WholePart(Word("DR").value);
    if (axis == 1) WriteOut("MIRRORAXIS\t\tX\n");
    if (axis == 2) WriteOut("MIRRORAXIS\t\tY\n");
    if (axis == 3) WriteOut("MIRRORAXIS\t\tXY\n");
  } else if (name == kOutlineStart) {
    // The line after the block is the first element of the outline: its begin point starts the pocket.
    std::string next;
    bool read = NextLine(next);
    // One line of fewer than four characters, such as an empty one, is passed over; a second one
    // is taken as the outline's start.
    if (read && next.size() < 4) read = NextLine(next);
    if (!read) {
      if (status == eConvertDone) status = eConvertMissingWord;
      return;
    }
    // The line serves twice: its begin point is written here, and ConvertWithOutline then converts
    // it as a block.
    outlineStart = UpperCase(next);
    outlineStartPending = true;
    // WriteKeys looks words up in the shared member, so the outline's words stand in for a moment.
    // The pocket's own must come back, because AddTool still reads T and D from them.
    const std::vector<std::string> blockWords = words;
    words = BlockWordsOf(outlineStart);
    WriteKeys({"", "", kNoEventKind,
               {Coordinate("XB", "XBEG\t\t"), Coordinate("YB", "YBEG\t\t"), Coordinate("ZR", "ZRAPID\t\t"),
                Coordinate("ZE", "ZEND\t\t")}});
    words = blockWords;
  }
}

// Runs in both passes while the table is emptied only before the first, so Add is handed the same
// tools twice.
void CKwbReader::AddTool() { tools.Add(WholePart(Word("T").value), Word("D").value * lengthFactor); }

// Writes the corners B, C and, with four corners, D as end points, then A to close the outline: 3
// records for a G110, 4 for a G111. Each takes an event number of its own, which ExtraEventsBefore
// allows for.
void CKwbReader::WritePolygonCorners(bool fourCorners) {
  const char* corners[][2] = {{"XB", "YB"}, {"XC", "YC"}, {"XD", "YD"}};
  const BlockLayout* corner = FindLayout(MillLayouts(), "G201");
  const int count = fourCorners ? 3 : 2;
  for (int i = 0; i <= count; ++i) {
    const char* x = i < count ? corners[i][0] : "XA";
    const char* y = i < count ? corners[i][1] : "YA";
    BeginRecord(*corner);
    WriteKeys({"", "", kNoEventKind,
               {Coordinate(x, "XEND\t\t"), Coordinate(y, "YEND\t\t"), Length("CR", "CONRAD\t\t"),
                Fixed("XEND_SRC\t\t 1 \n"), Fixed("YEND_SRC\t\t 1 \n"), Fixed("CONRAD_SRC\t\t 1 \n")}});
    EndRecord();
  }
}

// An unknown code takes the step of blockIndex back, so the index stays equal to the block's place
// in blockCodes. The first known block after PN has index 0.
void CKwbReader::ConvertBlock(const std::string& codeWord) {
  ++blockIndex;
  // codeWord refers into words, which WriteKeys replaces at an outline start, so the layout is
  // looked up first and used from here on.
  const BlockLayout* layout = FindLayout(MillLayouts(), codeWord);
  if (layout == nullptr) {
    --blockIndex;
    return;
  }
  currentCode = std::atoi(layout->code + 1);
  // The writing pass reads the finished list, which also holds the blocks after the current one.
  if (silent) blockCodes.Append(currentCode);
  // The two-axis control has no drilling event: a drill block becomes a position.
  if (kwaMode && currentCode == 116) layout = FindLayout(MillLayouts(), "G100");
  BeginRecord(*layout);
  WriteKeys(*layout);
  // After a failure the record stays open, and neither corners nor tool follow.
  if (status != eConvertDone) return;
  EndRecord();
  if (currentCode == 110 || currentCode == 111) WritePolygonCorners(currentCode == 111);
  if (layout->addsTool) AddTool();
}

void CKwbReader::ConvertWithOutline(const std::string& line) {
  outlineStartPending = false;
  ConvertLine(line);
  // The line after a general pocket is converted as a block of its own, in a loop: pockets that follow
  // one another would otherwise nest as deep as the file is long.
  while (outlineStartPending && (silent || status == eConvertDone)) {
    outlineStartPending = false;
    // A copy, because another G140 stores its own line in outlineStart while this one is being
    // converted.
    const std::string next = outlineStart;
    ConvertLine(next);
  }
}

void CKwbReader::ConvertLine(const std::string& line) {
  if (silent) {
    // A key pressed before the writing pass is swallowed.
    if (display) display->AbortPressed();
  } else if (PollAbortKey()) {
    return;
  }
  if (!TakeWords(line)) return;
  const std::string& first = words[0];
  if (StartsWith(first, "PN")) {
    blockIndex = -1;
    if (silent) blockCodes.Clear();
    const std::optional<bool> metric = WriteHeader(kwaMode ? 2 : 1, true);
    // The factor is set after the header is written, but a G130 that follows PN was already scaled
    // in the silent pass. For X2.0 in an inch program the written header therefore shows X_HOME
    // 50.800000.
    if (metric && !*metric) lengthFactor = 25.4;
  } else if (StartsWith(first, "G130")) {
    homeX = Word("X").value * lengthFactor;
    homeY = Word("Y").value * lengthFactor;
  } else if (StartsWith(first, "G131")) {
    // The fixed line of the export: nothing to read.
  } else if (StartsWith(first, "N")) {
    if (words.size() < 2) {
      status = eConvertMissingWord;
      return;
    }
    ConvertBlock(words[1]);
  }
}

void CKwbReader::Convert() {
  // Tools and flag are cleared before the silent pass and not between the two, so USE_AUX in the
  // header reports an output that first appears in a later block.
  tools.SetCount(0);
  auxFlag = 0;
  // Silent pass: the header's facts and the block codes.
  silent = true;
  std::string line;
  while (status == eConvertDone && NextLine(line)) {
    ConvertWithOutline(UpperCase(line));
    // A missing word must not cut the gathering short; the writing pass meets the same line again
    // and sets the status anew. Another status ends the loop.
    if (status == eConvertMissingWord) status = eConvertDone;
  }
  // A byte that is no text ends the silent pass; the writing pass meets it again and shows it.
  status = eConvertDone;
  ReturnTo({});
  silent = false;
  // The silent pass advanced both counters although it wrote nothing.
  recordNumber = 1;
  eventNumber = 1;
  ConvertLinesShown([this](const std::string& upper) { ConvertWithOutline(upper); });
  // Done whatever the status is, since WriteToolTable also closes the events section.
  std::vector<std::pair<int, double>> entries;
  for (int i = 0; i < tools.ToolCount(); ++i) entries.emplace_back(tools.ToolNumberAt(i), tools.DiameterAt(i));
  WriteToolTable(entries);
}
