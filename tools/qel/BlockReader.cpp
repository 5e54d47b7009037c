/*
 * Writes the program text for the block readers: a subclass splits a line with TakeWords, then
 * writes a header or finds a layout by its code and runs BeginRecord, WriteKeys and EndRecord.
 * Output goes through WriteOut, which the silent flag mutes while the counters and the auxiliary
 * flag still change. A reader can therefore run the same code twice, once to gather facts and once
 * to write, if it resets the record and event numbers in between. WriteToolTable comes last,
 * because it also closes the events section that WriteHeader opened.
 */
#include "tools/qel/BlockReader.h"

#include <cstdio>

#include "gcode/WordNumber.h"
#include "tools/qel/BlockWords.h"

CBlockReader::CBlockReader(const ConvertRequest& convertRequest) : CQelConverter(convertRequest) {}

void CBlockReader::WriteOut(const char* format, ...) {
  if (silent) return;
  char buffer[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  // The finished text goes in as an argument, not as a format, so a percent sign in a program name
  // is not interpreted again. Text beyond 511 characters is cut.
  output.Printf("%s", buffer);
}

bool CBlockReader::TakeWords(const std::string& line) {
  words = BlockWordsOf(line);
  if (words.empty()) status = eConvertMissingWord;
  return !words.empty();
}

CWordValue CBlockReader::Word(const char* key) const { return FindBlockWord(key, words); }

std::optional<bool> CBlockReader::WriteHeader(int eventGroup, bool withHome) {
  if (words.size() < 2) {
    status = eConvertMissingWord;
    return std::nullopt;
  }
  // Drops the letters PN. The caller must have tested for them, as substr throws on an empty or
  // one-letter word.
  const std::string name = words[0].substr(2);
  const bool metric = words[1].compare(0, 3, "G21") == 0;
  WriteOut("--------------------------\n");
  WriteOut("SECTION\t\tHEADER\n");
  WriteOut("--------------------------\n");
  WriteOut("BEGREC\t\t%d\n", recordNumber++);
  WriteOut("NAME\t\t%s.QEN\n", name.c_str());
  WriteOut("METRIC_DISPLAY\t%d\n", metric ? 1 : 0);
  WriteOut("IS_TOOLPATH\t%d\n", 0);
  WriteOut("USE_AUX\t%d\n", auxFlag);
  WriteOut("EVENT_GROUP\t\t%d\n", eventGroup);
  if (withHome) {
    WriteOut("X_HOME\t\t%f\n", homeX);
    WriteOut("Y_HOME\t\t%f\n", homeY);
  }
  WriteOut("ENDREC\n");
  WriteOut("ENDS\n");
  WriteOut("--------------------------\n");
  WriteOut("SECTION\t\tEVENTS\n");
  return metric;
}

void CBlockReader::BeginRecord(const BlockLayout& layout) {
  WriteOut("--------------------------\n");
  WriteOut("BEGREC\t\t%d\n", recordNumber++);
  WriteOut("EVENT\t\t%d\n", eventNumber++);
  WriteOut(layout.typeLine, TypeNumber(layout.kind));
}

void CBlockReader::WriteAux(const char* text, const char* word) {
  const int value = WholePart(Word(word).value);
  // Once a positive number is met the flag stays set, so later records write the line even for 0.
  // With AB3 in one block and no AB in the next, the lines carry 3 and then 0.
  if (value > 0) auxFlag = 1;
  if (auxFlag) WriteOut("%s%d\n", text, value < 0 ? 0 : value);
}

void CBlockReader::WriteKeys(const BlockLayout& layout) {
  for (const BlockKey& key : layout.keys) {
    switch (key.form) {
      case KeyForm::eCoordinate: {
        const CWordValue word = Word(key.word);
        // In an inch program (factor 25.4) the word X+1.5A comes out as 38.100000A.
        WriteOut("%s%f%s\n", key.text, word.value * lengthFactor, word.mark);
        break;
      }
      case KeyForm::eLength: WriteOut("%s%f\n", key.text, Word(key.word).value * lengthFactor); break;
      case KeyForm::eReal: WriteOut("%s%f\n", key.text, Word(key.word).value); break;
      case KeyForm::eInteger: WriteOut("%s%d\n", key.text, WholePart(Word(key.word).value)); break;
      case KeyForm::eFixed: WriteOut("%s", key.text); break;
      case KeyForm::eAuxBegin: WriteAux("AUXBEG\t\t", "AB"); break;
      case KeyForm::eAuxEnd: WriteAux("AUXEND\t\t", "AE"); break;
      case KeyForm::eOwn: WriteOwnKey(key); break;
    }
  }
}

void CBlockReader::WriteToolTable(const std::vector<std::pair<int, double>>& tools) {
  // A file without a single header or block line holds no program: converting nothing is no success.
  if (status == eConvertDone && recordNumber == 1) status = eConvertNoInput;
  WriteOut("--------------------------\n");
  WriteOut("ENDS\n");
  WriteOut("--------------------------\n");
  WriteOut("SECTION\t\tTOOLTABLE\n");
  for (const auto& [tool, diameter] : tools) {
    WriteOut("--------------------------\n");
    WriteOut("BEGREC\t\t%d\n", recordNumber++);
    WriteOut("TOOL\t\t%d\n", tool);
    WriteOut("DIAMETER\t%f\n", diameter);
    WriteOut("ENDREC\n");
  }
  WriteOut("--------------------------\n");
  WriteOut("ENDS\n");
}

const BlockLayout* FindLayout(const std::vector<BlockLayout>& layouts, const std::string& codeWord) {
  // Four characters are compared, so a code with the ";" still on it, as in "G120;", finds its
  // layout.
  const std::string code = codeWord.substr(0, 4);
  for (const BlockLayout& layout : layouts)
    if (code == layout.code) return &layout;
  return nullptr;
}
