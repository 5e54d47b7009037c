#include "tools/input/GCodeConverter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/DrivePaths.h"
#include "platform/FileReplace.h"
#include "platform/Files.h"

namespace {
// Letters as the C locale raises them, without a locale look-up per character.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

CGCodeConverter::CGCodeConverter(const ConvertRequest& request, int ownSourceCode)
    : outputPath(request.outputPath) {
  input = InputText::Open(request.inputPath);
  if (!input) status = eConvertNoInput;
  // The output is created (or emptied) now, as the requester expects; its content comes at the end.
  if (!earlierOutput.Start(TranslatePath(request.outputPath), TranslatePath(request.inputPath)))
    status = eConvertNoOutput;
  if (request.sourceCode != ownSourceCode) status = eConvertWrongSource;
  if (request.targetCode != eCodeProgramText) status = eConvertWrongTarget;
}

bool CGCodeConverter::AbortRequested() {
  if (status == eConvertAborted) return true;
  if (display && display->AbortPressed()) status = eConvertAborted;
  return status == eConvertAborted;
}

void CGCodeConverter::RefuseGCode(int code) {
  status = eConvertUnknownGCode;
  unknownGCode = code;
}

void CGCodeConverter::BeginRecord(EventKind kind, std::string_view typeName) {
  output.NameLine("--------------------------");
  output.IntegerLine("BEGREC\t\t", nextRecord++);
  output.IntegerLine("EVENT\t\t", nextEvent++);
  output.PutName("TYPE\t\t");
  output.PutInteger(TypeNumber(kind));
  output.PutName(typeName);
  output.EndLine();
}

int CGCodeConverter::ConvertOnly(ConversionDisplay* shownOn) {
  if (status != eConvertDone) return status;
  display = shownOn;
  tools.SetCount(0);
  input->SkipByteOrderMark();
  int lineNumber = 1;
  std::string line;
  LineRead read = ReadNextLine(line);
  while (read == LineRead::eLine) {
    for (char& c : line) c = AsciiUpper(c);
    ConvertLine(line);
    if (output.Failed()) status = eConvertNoOutput;
    if (display) display->ShowLine(lineNumber, WithoutLineEnd(line), status, unknownGCode, notice);
    ++lineNumber;
    if (status == eConvertAborted) break;
    if (status != eConvertDone) {
      faultLine = lineNumber - 1;
      if (display) display->HoldError();
      break;
    }
    if (!StepAfterLine()) {
      if (display && !notice.empty()) display->ShowLine(lineNumber - 1, WithoutLineEnd(line), status, unknownGCode, notice);
      break;
    }
    read = ReadNextLine(line);
  }
  // A file that could not be read to its end is not converted: it would look whole.
  if (read == LineRead::eEnd && status == eConvertDone && input->ReadFailed()) {
    status = eConvertNoInput;
    faultLine = lineNumber;
  }
  if (read == LineRead::eBadByte && status == eConvertDone) {
    status = eConvertBadByte;
    faultLine = lineNumber;
    if (display) {
      display->ShowLine(lineNumber, line, status, unknownGCode, notice);
      display->HoldError();
    }
  }
  FinishOutput();
  display = nullptr;
  return status;
}

int CGCodeConverter::RunConversion(ConversionDisplay* shownOn) {
  if (status == eConvertDone) {
    // The records stream into the new file as they are made; it takes the output's place only when the
    // whole input was converted.
    const int error = ReplaceHostFile(TranslatePath(outputPath), NewFileMode(), [this, shownOn](int file) {
      output.StreamInto(file);
      ConvertOnly(shownOn);
      // Nothing may still be on its way into the file when it is closed, even when it is given up.
      const bool flushed = output.Flush();
      earlierOutput.Wait();
      if (status != eConvertDone) errno = ECANCELED;
      return status == eConvertDone && flushed;
    });
    if (status == eConvertDone && error != 0) status = eConvertNoOutput;
  }
  // A failed conversion leaves no half program behind.
  earlierOutput.Wait();
  if (status != eConvertDone && status != eConvertNoOutput) DeleteFile(outputPath.c_str());
  return status;
}

GCodeDialect CGCodeConverter::DialectOf(WordLetters wordLetters) {
  // D and H name a tool's offsets, which the control takes from its own tool table (a D only beside G41
  // or G42, where it changes nothing); O numbers a program.
  static constexpr WordLetters kReadPast("DHO");
  GCodeDialect dialect{wordLetters.With(kReadPast)};
  dialect.commaUnreadable = true;
  return dialect;
}

void CGCodeConverter::ScanBlock(const std::string& line, WordLetters wordLetters) {
  // The abort keys are looked at once a line, before its words are read.
  if (AbortRequested()) return;
  const char* text = line.data();
  const char* const end = text + line.size();
  // Before the program is named, the first "%" names it, inside a comment or not; the line is then read
  // no further.
  const auto namesProgram = [&](const char* from, const char* to) {
    if (headerWritten) return false;
    const char* mark = static_cast<const char*>(std::memchr(from, '%', static_cast<std::size_t>(to - from)));
    if (!mark) return false;
    WriteHeader(NameAfter(line, mark));
    headerWritten = true;
    return true;
  };
  // A comment that the line limit cut goes on in this piece; its rest is no comment of this block.
  bool inComment = false;
  if (commentCut) {
    const char* close = static_cast<const char*>(std::memchr(text, ')', line.size()));
    if (namesProgram(text, close ? close : end)) return;
    inComment = !close;
    text = close ? close + 1 : end;
  }
  const GCodeDialect dialect = DialectOf(wordLetters);
  CGCodeLine reader(text, end, dialect);
  GCodeItem item;
  while (reader.Next(item)) {
    if (item.kind == GCodeItemKind::eWord) {
      if (!ReadItem(item, wordLetters)) break;
    } else if (item.kind == GCodeItemKind::eTapeMark && namesProgram(item.at, item.at + 1)) {
      return;
    } else if (item.kind == GCodeItemKind::eComment) {
      if (namesProgram(item.text.data(), item.text.data() + item.text.size())) return;
      inComment = !item.closed;
      if (!item.closed) continue;
      // A "(" right after the comment's own is no part of its text.
      std::string_view comment = item.text;
      comment.remove_prefix(std::min(comment.find_first_not_of('('), comment.size()));
      modal.SetComment(std::string(comment));
    } else if (item.kind == GCodeItemKind::eOther && item.letter == ')') {
      // A ")" without its "(" ends an empty comment.
      modal.SetComment(std::string());
    } else if (!ReadItem(item, wordLetters)) {
      break;
    }
  }
  NoteCommentCut(line, inComment);
  EndOfBlock();
}

void CGCodeConverter::NoteCommentCut(const std::string& line, bool inComment) {
  commentCut = inComment && line.size() == InputText::kLineBuffer - 1 && line.back() != '\n';
}

bool CGCodeConverter::ReadOtherItem(const GCodeItem& item, WordLetters wordLetters) {
  switch (item.kind) {
    case GCodeItemKind::eTapeMark: return true;
    case GCodeItemKind::eLineComment: return false;
    case GCodeItemKind::eComment: return true;
    case GCodeItemKind::eOther: {
      const char c = item.letter;
      const bool letter = c >= 'A' && c <= 'Z';
      RefuseLine((letter ? std::string(1, c) : "\"" + std::string(1, c) + "\"") +
                 (letter ? kNotAWordNotice : kNotACharacterNotice));
      return false;
    }
    case GCodeItemKind::eWord: break;
  }
  const char c = item.letter;
  const WordNumber& number = item.number;
  if (number.form != NumberForm::eNumber) {
    RefuseLine(std::string(1, c) + (number.form == NumberForm::eMissing ? kWordWithoutNumberNotice : kNotOneNumberNotice));
    return false;
  }
  if (wordLetters.Has(c)) InterpretWord(c, number.value);
  if (c == 'D') {
    modal.offsetWordGiven = true;
    blockD = number.value;
  }
  if (c == 'H') blockH = number.value;
  return true;
}

void CGCodeConverter::EnsureHeader() {
  if (headerWritten) return;
  WriteHeader("");
  headerWritten = true;
}

int CGCodeConverter::CyclePecks(double rLevel, double depth) const {
  if (modal.cyclePeck == 0.0) return 1;
  const double pecks = std::ceil((rLevel - depth) / modal.cyclePeck);
  if (!(pecks >= 1.0)) return 1;
  return pecks > 99.0 ? 99 : static_cast<int>(pecks);
}

bool CGCodeConverter::ApplySharedMotionCode(int code) {
  switch (code) {
    // The cycle in force ends with the block (TakeBlockCodes), whatever the order of its codes.
    case 0: case 1: case 2: case 3: modal.motion = code + 1; return true;
    case 4: return true;
    case 20: case 21:
      SetUnits(code - 20);
      return true;
    case 40: modal.compensation = 0; return true;
    case 41: case 42: modal.compensation = code == 41 ? 2 : 1; return true;
    default: return false;
  }
}

std::optional<int> CGCodeConverter::TakeOtherCode(char letter, double value) {
  if (ReadFractionalCode(letter, value)) return std::nullopt;
  NoteCode(letter, WholePart(value));
  return WholePart(value);
}

void CGCodeConverter::NoteTool(int tool) {
  modal.nextTool = tool;
  modal.toolGiven = true;
}

namespace {

// The block names G0, G1, G2 or G3.
bool GivesMotionCode(const CodeSet& gCodes) { return gCodes.Has(0) || gCodes.Has(1) || gCodes.Has(2) || gCodes.Has(3); }

}  // namespace

inline BlockCodes CGCodeConverter::TakeBlockCodes(const BlockDialect& dialect) {
  BlockCodes codes;
  codes.gCodes = std::exchange(modal.gCodes, CodeSet{});
  codes.mCodes = std::exchange(modal.mCodes, CodeSet{});
  // A T word names the next tool; the tool in the spindle changes where the block changes it.
  if (ChangesTool(std::exchange(modal.toolGiven, false), codes.mCodes, dialect)) {
    modal.tool = modal.nextTool;
    AddCurrentTool();
  }
  // G80 and a motion code end the drilling cycle in force; after G80 a move may need its motion again.
  const bool g80 = codes.gCodes.Has(kCycleEndCode);
  if (g80 || (modal.cycleCode != 0 && CycleAfter(modal.cycleCode, codes.gCodes, dialect) == 0)) {
    modal.EndCycle();
    CycleEnded();
  }
  if (g80 && dialect.g80EndsMotion && !GivesMotionCode(codes.gCodes)) modal.motion = 0;
  codes.cycle = modal.cycleCode;
  codes.motion = MotionCode();
  // P, Q and E set no place, so no end of a moving block clears them: they are taken here, for their block.
  const bool pGiven = std::exchange(modal.pGiven, false);
  const bool qGiven = std::exchange(modal.qGiven, false);
  const bool eGiven = std::exchange(modal.eGiven, false);
  LetterSet words;
  if (modal.xWord.found != 0) words.Add('X');
  if (modal.yWord.found != 0) words.Add('Y');
  if (modal.zWord.found != 0) words.Add('Z');
  if (modal.iGiven) words.Add('I');
  if (modal.jGiven) words.Add('J');
  if (modal.kGiven) words.Add('K');
  if (modal.rGiven) words.Add('R');
  if (blockD) words.Add('D');
  if (pGiven) words.Add('P');
  if (qGiven) words.Add('Q');
  if (eGiven) words.Add('E');
  codes.words = words;
  codes.offsetOfSpindleTool = !blockD || *blockD == RecordTool();
  // What the cycle in force keeps of its blocks: its level, and the dwell and peck that it takes; a cycle
  // code that takes the place of another keeps none of the other's.
  if (!CycleKeepsWords(modal.cycleWordsCode, codes.cycle)) modal.ForgetCycleWords();
  modal.cycleWordsCode = codes.cycle;
  if (codes.cycle != 0) {
    if (modal.rGiven) modal.cycleLevelGiven = true;
    if (CycleTakes('P', codes, dialect)) {
      modal.cycleDwell = modal.p;
      modal.cycleDwellGiven = true;
    }
    if (CycleTakes('Q', codes, dialect)) modal.cyclePeck = modal.q;
  }
  return codes;
}

bool CGCodeConverter::RefusedBlockWords() {
  // The dialect's rules are looked up once, not on every block.
  if (!rules) rules = &Dialect();
  const BlockDialect& dialect = *rules;
  const BlockCodes codes = TakeBlockCodes(dialect);
  const bool hOfAnotherTool = blockH && *blockH != RecordTool();
  blockH.reset();
  blockD.reset();
  modal.offsetWordGiven = false;
  const char unused = WordWithoutUse(codes, dialect);
  // Mostly the block's words are all taken, by no G92 and no drilling cycle: nothing more to look at.
  if (unused == 0 && !hOfAnotherTool && modal.shiftRequest != 1 && codes.cycle == 0) return false;
  // A D beside G41 or G42 names the tool whose radius the path is offset by; elsewhere it names nothing.
  if (unused == 'D') {
    const bool compensation = codes.gCodes.Has(41) || codes.gCodes.Has(42);
    RefuseLine(compensation ? kOffsetOfAnotherToolNotice : kOffsetWithoutCompensationNotice);
    return true;
  }
  if (hOfAnotherTool) {
    RefuseLine(kOffsetOfAnotherToolNotice);
    return true;
  }
  if (unused == 'I' || unused == 'J' || unused == 'K') {
    RefuseLine(kCentreWithoutArcNotice);
    return true;
  }
  if (unused == 'R') {
    RefuseLine(kRadiusWithoutUseNotice);
    return true;
  }
  // G92's X, Y and Z name where the tool stands: without them or beside a move, what it names is unclear.
  const auto motionCode = [&] { return GivesMotionCode(codes.gCodes) || CycleAfter(0, codes.gCodes, dialect) != 0; };
  if (modal.shiftRequest == 1 && (!modal.axisWordGiven || motionCode())) {
    RefuseLine(kShiftNotAloneNotice);
    return true;
  }
  if (unused == 'X' || unused == 'Y' || unused == 'Z') {
    RefuseLine(codes.gCodes.Has(4) ? kDwellWithAxisNotice : kAxisWithoutMotionNotice);
    return true;
  }
  // A hole drilled from where the tool stands, or with a dwell the file does not give, is no hole of it.
  if (codes.cycle != 0 && modal.changed) {
    const char missing = CycleWordMissing(codes.cycle, modal.cycleLevelGiven, modal.cycleDwellGiven, dialect);
    if (missing != 0) {
      RefuseLine(missing == 'R' ? kCycleWithoutLevelNotice : kCycleWithoutDwellNotice);
      return true;
    }
  }
  return false;
}

void CGCodeConverter::RefuseLengthBeforeUnits(char letter) {
  if (unitsNamed) return;
  switch (letter) {
    case 'X': case 'Y': case 'Z': case 'I': case 'J': case 'K': case 'R': case 'Q': case 'F':
      RefuseLine(UnitsNotNamedNotice());
      return;
    default: return;
  }
}

void CGCodeConverter::SetUnits(int metric) {
  unitsNamed = true;
  if (metric == modal.metric) return;
  // The tool does not move: where it stands, the shift and the feed are said again in the new units.
  const double factor = metric ? 25.4 : 1.0 / 25.4;
  modal.metric = metric;
  modal.ScaleLengths(factor);
  ScaleKeptLengths(factor);
  unitFactor = metric ? 1.0 : 25.4;
}

bool CGCodeConverter::ReadFractionalCode(char letter, double value) {
  if (IsWhole(value)) return false;
  const auto isCode = [value](double code) { return std::fabs(value - code) < 1e-9; };
  if (letter == 'G' && isCode(91.1)) {
    modal.arcCentresAbsolute = false;
  } else if (letter == 'G' && isCode(90.1) && ReadsAbsoluteArcCentres()) {
    modal.arcCentresAbsolute = true;
  } else {
    char name[40];
    std::snprintf(name, sizeof name, "%c%g", letter, value);
    RefuseLine(name + std::string(kFractionalCodeNotice));
  }
  return true;
}

bool CGCodeConverter::ApplySharedMCode(int code) {
  switch (code) {
    case 0: modal.stop = 1; return true;
    case 2: case 30:
      modal.stop = 3;
      programEnded = true;
      return true;
    case 7: modal.coolant = 2; return true;
    case 8: modal.coolant = 1; return true;
    case 9: modal.coolant = 3; return true;
    // Skipped, a call would leave its subprogram's moves out and a return would go on with the next line.
    case 98: case 99: RefuseLine(kSubprogramNotFollowedNotice); return true;
    default: return false;
  }
}

std::size_t CGCodeConverter::WriteHeaderStart(std::string name, int isToolpath, int eventGroup) {
  if (!name.empty() && name.back() == '\n') name.pop_back();
  if (!name.empty() && name.back() == ')') name.pop_back();
  output.Printf("--------------------------\n");
  output.Printf("SECTION\t\tHEADER\n");
  output.Printf("--------------------------\n");
  output.Printf("BEGREC\t\t%d\n", nextRecord++);
  output.Printf("NAME\t\t%s.QEN\n", name.c_str());
  const std::size_t metricOffset = output.Tell();
  output.Printf("METRIC_DISPLAY\t%d\n", modal.metric ? 1 : 0);
  output.Printf("IS_TOOLPATH\t%d\n", isToolpath);
  output.Printf("EVENT_GROUP\t%d\n", eventGroup);
  return metricOffset;
}

void CGCodeConverter::WriteEventsEnd() {
  output.Printf("--------------------------\n");
  output.Printf("ENDS\n");
}

void CGCodeConverter::WriteHeaderEnd() {
  output.Printf("ENDREC\n");
  output.Printf("ENDS\n");
  output.Printf("--------------------------\n");
  output.Printf("SECTION\t\tEVENTS\n");
}
