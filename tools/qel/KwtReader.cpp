/*
 * Turns a lathe block file into event records by table lookup. Convert passes each line to
 * ConvertLine, which splits it into words: a PN line writes the header and sets the unit factors,
 * and an N line finds its layout by its code and has WriteKeys write the keys. Keys that need a
 * choice or a calculation are made with Own and handled in WriteOwnKey, which works from the
 * current words, currentCode and the factors. The PN line therefore has to come before the blocks
 * whose lengths it governs.
 */
#include "tools/qel/KwtReader.h"

#include <cstdlib>
#include <vector>

#include "gcode/WordNumber.h"
#include "tools/qel/BlockWords.h"

namespace {

// These names link the Own entries of the layouts to the branches of WriteOwnKey, which compares
// them as text, so each has to stay distinct. They are not words looked up in the input line.
constexpr const char* kSpindle = "SPINDLE";
constexpr const char* kFeed = "FEED";
constexpr const char* kCorner = "CORNER";
constexpr const char* kSide = "SIDE";
constexpr const char* kApproach = "APPROACH";
constexpr const char* kFinishSpindle = "FINISH SPINDLE";
constexpr const char* kFinishFeed = "FINISH FEED";
constexpr const char* kCycleStart = "CYCLE START";


const BlockKey kTool = Integer("T", "TOOL\t\t");

// Arcs take direction and radius between the tool and the auxiliary keys. CycleLine puts the
// radius first instead, and its arcs carry no auxiliary keys.
std::vector<BlockKey> TurningLine(bool arc) {
  std::vector<BlockKey> keys = {Coordinate("XB", "XBEG\t\t"), Coordinate("ZB", "ZBEG\t\t"),
                                Coordinate("XE", "XEND\t\t"), Coordinate("ZE", "ZEND\t\t"),
                                Integer("TC", "TOOL_OFFSET\t"), kTool};
  if (arc) {
    keys.push_back(Own(kArcDirection));
    keys.push_back(Length("R", "RADIUS\t\t"));
  }
  for (const BlockKey& key : {kAuxBegin, kAuxEnd, Own(kCorner), Own(kSpindle), Own(kFeed)}) keys.push_back(key);
  return keys;
}

std::vector<BlockKey> ThreadKeys(bool custom) {
  std::vector<BlockKey> keys = {Coordinate("XB", "XBEG\t\t"),     Coordinate("ZB", "ZBEG\t\t"),
                                Coordinate("XE", "XEND\t\t"),     Coordinate("ZE", "ZEND\t\t"),
                                Length("PI", "PITCH\t\t"),        Own(kSide),
                                Real("A", "ANGLE\t\t"),           Integer("NP", "PASSES\t\t"),
                                Integer("SP", "SPRING_PASSES\t"), Integer("ST", "NUMSTARTS\t\t")};
  if (custom) keys.push_back(Coordinate("XM", "MINOR_DIAMETER\t\t"));
  for (const BlockKey& key : {kAuxBegin, kAuxEnd, Own(kSpindle), kTool}) keys.push_back(key);
  return keys;
}

std::vector<BlockKey> CycleLine(bool arc) {
  std::vector<BlockKey> keys = {Coordinate("XB", "XBEG\t\t"), Coordinate("ZB", "ZBEG\t\t"),
                                Coordinate("XE", "XEND\t\t"), Coordinate("ZE", "ZEND\t\t")};
  if (arc) {
    keys.push_back(Length("R", "RADIUS\t\t"));
    keys.push_back(Own(kArcDirection));
  } else {
    keys.push_back(kAuxBegin);
    keys.push_back(kAuxEnd);
  }
  keys.push_back(Own(kCorner));
  return keys;
}

// G102 and G103 share one layout and event kind, as do G202 and G203, so only the ARCDIR line
// tells the two directions apart. The table is built on the first call and kept.
const std::vector<BlockLayout>& LatheLayouts() {
  static const std::vector<BlockLayout> layouts = {
      {"G100", "TYPE\t\t%d\tPOSITION\n", EventKind::ePosn,
       {Coordinate("X", "XEND\t\t"), Coordinate("Z", "ZEND\t\t"), kTool, Own(kContinue), kAuxBegin, kAuxEnd,
        Own(kSpindle)}},
      {"G101", "TYPE\t\t%d\t\tMILL\n", EventKind::eMill, TurningLine(false)},
      {"G102", "TYPE\t\t%d\t\tARC\n", EventKind::eArc, TurningLine(true)},
      {"G103", "TYPE\t\t%d\t\tARC\n", EventKind::eArc, TurningLine(true)},
      // The lathe's repeat event keeps its Z offset under YOFFSET.
      {"G105", "TYPE\t\t%d\t\tSUB REPEAT NS\n", EventKind::eSubRepeat,
       {Integer("FE", "FIRSTEVENT\t"), Integer("LE", "LASTEVENT\t"), Coordinate("XO", "XOFFSET\t\t"),
        Coordinate("ZO", "YOFFSET\t\t"), Integer("RE", "NUMREPEATS\t"), Fixed("PCTRPM\t\t100\n"),
        Fixed("PCTFEED\t\t100\n"), kTool, kAuxBegin}},
      {"G130", "TYPE\t\t%d\t\tDRILL\n", EventKind::eDrill,
       {Coordinate("ZB", "ZRAPID\t\t"), Coordinate("ZE", "ZEND\t\t"), Integer("NP", "PECKS\t\t"), kAuxBegin, kAuxEnd,
        Own(kSpindle), Own(kFeed), kTool}},
      {"G134", "TYPE\t\t%d\t\tBORE\n", EventKind::eBore,
       {Coordinate("X", "XEND\t\t"), Coordinate("ZB", "ZRAPID\t\t"), Coordinate("ZE", "ZEND\t\t"), kAuxBegin,
        kAuxEnd, Own(kSpindle), Own(kFeed), kTool}},
      // The roughing cycle: its settings here, its start point from the first element of its outline.
      {"G136", "TYPE\t\t%d\t\tCYCLE \n", EventKind::eCycle,
       {Own(kApproach), kTool, Length("FC", "FINCUT\t\t"), Integer("FT", "FINTOOL\t\t"), Integer("NP", "PASSES\t\t"),
        Own(kSpindle), Own(kFeed), Own(kFinishSpindle), Own(kFinishFeed), kAuxBegin, kAuxEnd, Own(kCycleStart)}},
      {"G137", "TYPE\t\t%d\t\tTHREAD\n", EventKind::eThreadMill, ThreadKeys(false)},
      {"G138", "TYPE\t\t%d\t\tCUSTOM THREAD\n", EventKind::eThreadMill, ThreadKeys(true)},
      {"G200", "TYPE\t\t%d\tCYCLE POSN\n", EventKind::eCyclePosn,
       {Coordinate("X", "XEND\t\t"), Coordinate("Z", "ZEND\t\t"), kTool, kAuxBegin, kAuxEnd, Own(kSpindle)}},
      {"G201", "TYPE\t\t%d\t\tCYCLE TURN\n", EventKind::eCycleTurn, CycleLine(false)},
      {"G202", "TYPE\t\t%d\t\tCYCLE ARC\n", EventKind::eCycleArc, CycleLine(true)},
      {"G203", "TYPE\t\t%d\t\tCYCLE ARC\n", EventKind::eCycleArc, CycleLine(true)},
  };
  return layouts;
}

}  // namespace

// Opening here means a file failure already shows in Status() before the run starts.
CKwtReader::CKwtReader(const ConvertRequest& convertRequest) : CBlockReader(convertRequest) { OpenFiles(); }

void CKwtReader::WriteCycleStart() {
  // The begin point of the next block starts the cycle; that block is read again as one of its own.
  const InputMark mark = MarkInput();
  std::string next;
  bool read = NextLine(next);
  // The length includes the line end, so an empty line, or "N5" with its newline (3 characters),
  // is passed over. Only one such line is skipped.
  if (read && next.size() < 4) read = NextLine(next);
  if (!read) {
    // The end of the input leaves the status at done and becomes a missing word here; a bad byte
    // has already set its own status, which is kept. Either one stops the run, so the input is not
    // rewound.
    if (status == eConvertDone) status = eConvertMissingWord;
    return;
  }
  // TakeWords replaces the shared words, so those of the G136 block are kept aside and put back.
  // The nested key list holds only plain coordinates and so does not lead back into this method.
  const std::vector<std::string> blockWords = words;
  if (TakeWords(UpperCase(next)))
    WriteKeys({"", "", kNoEventKind, {Coordinate("XB", "XBEG\t\t"), Coordinate("ZB", "ZBEG\t\t")}});
  words = blockWords;
  // Rewinding restores the line count together with the offset, so the line read ahead is not
  // counted twice.
  ReturnTo(mark);
}

// Where two words can supply a setting, the first one tested wins, and with neither present no
// line is written. RPM goes out unscaled, while surface speeds and feeds take the unit factors: in
// an inch file SS500 gives 500 * 0.3048 = 152.4 and F10 gives 10 * 25.4 = 254.
void CKwtReader::WriteOwnKey(const BlockKey& key) {
  const std::string name = key.word;
  if (name == kSpindle) {
    if (const CWordValue speed = Word("S"); speed.found)
      WriteOut("RPM\t\t%f\n", speed.value);
    else if (const CWordValue surface = Word("SS"); surface.found)
      WriteOut("SURFACE_SPEED\t\t%f\n", surface.value * speedFactor);
  } else if (name == kFeed) {
    if (const CWordValue perMinute = Word("F"); perMinute.found)
      WriteOut("FEED_PER_MIN\t%f\n", perMinute.value * lengthFactor);
    else if (const CWordValue perRevolution = Word("RV"); perRevolution.found)
      WriteOut("FEED_PER_REV\t%f\n", perRevolution.value * lengthFactor);
  } else if (name == kCorner) {
    if (const CWordValue radius = Word("CR"); radius.found)
      WriteOut("CONRAD\t%f\n", radius.value * lengthFactor);
    else if (const CWordValue chamfer = Word("CF"); chamfer.found)
      WriteOut("CHAMFER\t%f\n", chamfer.value * lengthFactor);
  } else if (name == kArcDirection) {
    // Even codes (102, 202) give 1 and odd codes (103, 203) give 2. ConvertLine has to set
    // currentCode before it calls WriteKeys.
    WriteOut("ARCDIR\t\t%d\n", currentCode % 2 == 0 ? 1 : 2);
  } else if (name == kContinue) {
    const CWordValue chain = Word("CT");
    const int value = WholePart(chain.value);
    // A missing CT counts as 0 and gives 2, and CT1 gives 1. Any other value writes no CONTINUE
    // line.
    if (!chain.found || value == 0) WriteOut("CONTINUE\t2\n");
    if (chain.found && value == 1) WriteOut("CONTINUE\t1\n");
  } else if (name == kSide) {
    // SI0 becomes side 1 and SI1 side 2. The addition is done in long long, which matches %lld and
    // cannot overflow at the largest int.
    WriteOut("SIDE\t\t%lld\n", WholePart(Word("SI").value) + 1LL);
  } else if (name == kApproach) {
    WriteOut("APPROACH\t\t%s\n", WholePart(Word("AP").value) == 1 ? "Z" : "X");
  } else if (name == kFinishSpindle) {
    if (const CWordValue speed = Word("FR"); speed.found)
      WriteOut("FINRPM\t\t%f\n", speed.value);
    else if (const CWordValue surface = Word("FS"); surface.found)
      WriteOut("FINSURFACE_SPEED\t\t%f\n", surface.value * speedFactor);
  } else if (name == kFinishFeed) {
    if (const CWordValue perMinute = Word("FF"); perMinute.found)
      WriteOut("FINFEED_PER_MIN\t%f\n", perMinute.value * lengthFactor);
    else if (const CWordValue perRevolution = Word("FV"); perRevolution.found)
      WriteOut("FINFEED_PER_REV\t%f\n", perRevolution.value * lengthFactor);
  } else if (name == kCycleStart) {
    WriteCycleStart();
  }
}

// A line whose first word starts with neither PN nor N is ignored without an error.
void CKwtReader::ConvertLine(const std::string& line) {
  if (PollAbortKey()) return;
  if (!TakeWords(line)) return;
  const std::string& first = words[0];
  if (StartsWith(first, "PN")) {
    const std::optional<bool> metric = WriteHeader(3, false);
    // An empty result leaves the factors alone; only a definite "not metric" switches to inches to
    // millimetres and feet to metres.
    if (metric && !*metric) {
      lengthFactor = 25.4;
      speedFactor = 0.3048;
    }
  } else if (StartsWith(first, "N")) {
    if (words.size() < 2) {
      status = eConvertMissingWord;
      return;
    }
    const BlockLayout* layout = FindLayout(LatheLayouts(), words[1]);
    // An unknown code drops the whole block and leaves the status at done, whereas an N line with
    // no code at all is an error.
    if (layout == nullptr) return;
    currentCode = std::atoi(layout->code + 1);
    BeginRecord(*layout);
    WriteKeys(*layout);
    // WriteKeys can fail through WriteCycleStart when no line follows a G136 block, so the record
    // is closed only while the status is still done.
    if (status == eConvertDone) EndRecord();
  }
}

void CKwtReader::Convert() {
  ConvertLinesShown([this](const std::string& upper) { ConvertLine(upper); });
  WriteToolTable({});
}
