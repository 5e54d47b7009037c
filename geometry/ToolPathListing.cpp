/*
 * Turns a listing of G and M lines into move records and writes them out again with the corners
 * between successive elements joined for the tool radius. ReadToolPathListing parses a line,
 * ListingReader fills a record that carries on from the last position, and the record's ApplyTo
 * calls the matching handler of CCompensationBuilder. The builder holds one element back, because
 * its end may still change when the next one is joined to it. CToolPathListing then prints the
 * lines, remembering the last position written. Flush has to follow the last move, or the held
 * element is never written.
 */
#include "geometry/ToolPathListing.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/GeoArc.h"
#include "geometry/GeoFilletBuilder.h"
#include "geometry/GeoLine.h"
#include "geometry/PointCopy.h"

namespace {

// The result is cut at 255 characters, the buffer less its terminator.
std::string Format(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// from_chars takes no leading plus sign, so those are skipped first. Text that is no number gives
// 0, and anything after the number is ignored.
double Number(const char* begin, const char* end) {
  double value = 0;
  while (begin < end && *begin == '+') ++begin;
  std::from_chars(begin, end, value);
  return value;
}

// Where the reader stands: the end of the last move read.
struct ReaderPosition {
  double point[3] = {0, 0, 0};
  int moved = 0;
};

using Words = std::vector<std::string>;

// The axis words X, Y, Z of up to limit words set the axes of point; with offsets, I, J, K add
// to the axes of offsets.
void ApplyAxisWords(const Words& words, size_t limit, double point[3], double* offsets) {
  for (size_t k = 0; k < words.size() && k < limit; ++k) {
    const std::string& word = words[k];
    if (word.empty()) continue;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    const double value = Number(word.data() + 1, word.data() + word.size());
    if (letter >= 'X' && letter <= 'Z') point[letter - 'X'] = value;
    // Adds rather than sets, so offsets that start out as the arc's start point end up as its
    // absolute centre.
    if (offsets != nullptr && letter >= 'I' && letter <= 'K') offsets[letter - 'I'] += value;
  }
}

}  // namespace

int CMoveToolChange::ApplyTo(CCompensationBuilder& builder) const {
  return builder.OnToolChange(*this);
}
int CMoveCompensation::ApplyTo(CCompensationBuilder& builder) const {
  return builder.OnCompensation(*this);
}
int CMoveRapid::ApplyTo(CCompensationBuilder& builder) const { return builder.OnRapid(*this); }
int CMoveLine::ApplyTo(CCompensationBuilder& builder) const { return builder.OnLine(*this); }
int CMoveArc::ApplyTo(CCompensationBuilder& builder) const { return builder.OnArc(*this); }

// Axes are compared exactly with the last position written. From (0, 0, 5) to (10, 0, 5) only the
// X word appears when changedOnly is set.
void CToolPathListing::FormatMoveWords(std::string& text, const double point[3], bool changedOnly) {
  static const char* const kWords[3] = {"   X%-10.4f", "   Y%-10.4f", "   Z%-10.4f"};
  text.clear();
  for (int axis = 0; axis < 3; ++axis) {
    if (!changedOnly || point[axis] != last[axis]) text += Format(kWords[axis], point[axis]);
  }
  // All three axes are stored, printed or not, since the next call and the start check in
  // WriteLine compare with them.
  for (int axis = 0; axis < 3; ++axis) last[axis] = point[axis];
}

// The three differences are summed, so the limit holds for them together and not for each axis.
bool CToolPathListing::IsSamePosition(const double a[3], const double b[3]) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < 0.0001;
}

void CToolPathListing::PrintLine(const std::string& text) { file << text; }

void CToolPathListing::WriteToolChange(const CMoveToolChange& record) {
  PrintLine(Format("N%-4d  M06 %8.4f\n", ++lineNumber, record.diameter));
}

void CToolPathListing::WriteCompensation(const CMoveCompensation& record) {
  PrintLine(Format("N%-4d  G%d\n", ++lineNumber, record.code));
}

void CToolPathListing::WriteRapid(const CMoveRapid& record) {
  std::string words;
  FormatMoveWords(words, record.target, false);
  PrintLine(Format("N%-4d  G0 %s \n", ++lineNumber, words.c_str()));
}

// Z is lowered by half the tool diameter: with diameter 10, an end at Z 5 is printed as Z 0. When
// the last written position is not the lowered start, a G1 to that start comes first, with a line
// number of its own.
void CToolPathListing::WriteLine(const CMoveLine& record) {
  const double lift = record.diameter / 2;
  const double start[3] = {record.start[0], record.start[1], record.start[2] - lift};
  const double end[3] = {record.end[0], record.end[1], record.end[2] - lift};
  std::string words;
  if (!IsSamePosition(last, start)) {
    FormatMoveWords(words, start, true);
    PrintLine(Format("N%-4d  G1 %s \n", ++lineNumber, words.c_str()));
  }
  FormatMoveWords(words, end, true);
  PrintLine(Format("N%-4d  G1 %s \n", ++lineNumber, words.c_str()));
}

void CToolPathListing::WriteArc(const CMoveArc& record) {
  const double lift = record.diameter / 2;
  const double end[3] = {record.end[0], record.end[1], record.end[2] - lift};
  const double i = record.centre[0] - record.start[0];
  const double j = record.centre[1] - record.start[1];
  std::string words;
  FormatMoveWords(words, end, true);
  PrintLine(Format("N%-4d  %s %s   I%-10.4f   J%-10.4f \n", ++lineNumber,
                   record.IsClockwise() ? "G2" : "G3", words.c_str(), i, j));
}

CCompensationBuilder::CCompensationBuilder(std::ostream& file, int firstLineNumber)
    : listing(file, firstLineNumber) {}

CCompensationBuilder::~CCompensationBuilder() = default;

int CCompensationBuilder::OnToolChange(const CMoveToolChange& record) {
  toolDiameter = record.diameter;
  listing.WriteToolChange(record);
  return 1;
}

int CCompensationBuilder::OnCompensation(const CMoveCompensation& record) {
  const bool known = record.code == 40 || record.code == 41 || record.code == 42;
  // Code 40 stores OffsetSide::None, which is still a value, so ConnectPending goes on trying to
  // join corners after it. Only an unknown code empties the optional and turns joining off.
  side = known ? std::optional<OffsetSide>(OffsetSideOfGCode(record.code)) : std::nullopt;
  listing.WriteCompensation(record);
  return 1;
}

int CCompensationBuilder::OnRapid(const CMoveRapid& record) {
  // The held element comes before the rapid in the path, so it has to be written first.
  Flush();
  pending.reset();
  listing.WriteRapid(record);
  return 1;
}

int CCompensationBuilder::OnLine(const CMoveLine& record) {
  auto line = std::make_unique<CGeoLine>(CGeoPoint(record.start), CGeoPoint(record.end));
  if (line->IsZeroLengthXY()) {
    // A pure Z move ends the chain.
    Flush();
    pending.reset();
    listing.WriteLine(record);
    return 1;
  }
  pending = std::move(line);
  return ConnectPending();
}

int CCompensationBuilder::OnArc(const CMoveArc& record) {
  pending = std::make_unique<CGeoArc>(CGeoPoint(record.start), CGeoPoint(record.end),
                                      CGeoPoint(record.centre), record.IsClockwise() ? 0 : 1);
  return ConnectPending();
}

// Joins the new element to the held one, writes the held one and holds the new one in its place.
// The first element of a chain is only held. Returns 0 when the corner could not be joined; both
// elements then stay as they were programmed.
int CCompensationBuilder::ConnectPending() {
  if (!previous) {
    previous = std::move(pending);
    return 1;
  }
  if (toolDiameter != 0 && side && !previous->IsZeroLengthXY() &&
      !pending->IsZeroLengthXY()) {
    // The join works on copies, so that the originals are still there to be written if it fails.
    std::unique_ptr<CGeoElement> first = previous->Clone();
    std::unique_ptr<CGeoElement> second = pending->Clone();
    CGeoArc corner;
    if (ConnectWithRadius(*first, *second, toolDiameter / 2, *side, corner)) {
      WriteElement(*first);
      if (corner.IsUsable()) WriteElement(corner);
      // The joined copy is held, not the original, so the next corner builds on the end of this
      // one.
      previous = std::move(second);
      pending.reset();
      return 1;
    }
    WriteElement(*previous);
    previous = std::move(pending);
    return 0;
  }
  WriteElement(*previous);
  previous = std::move(pending);
  return 1;
}

void CCompensationBuilder::WriteElement(const CGeoElement& element) {
  if (element.IsLine()) {
    CMoveLine record;
    CopyPoint(record.start, element.GetStartPoint());
    CopyPoint(record.end, element.GetEndPoint());
    record.diameter = toolDiameter;
    listing.WriteLine(record);
    return;
  }
  // An element that is neither line nor arc is left out of the listing.
  if (!element.IsArc()) return;
  CMoveArc filled(element.IsClockwise() ? 7000 : 8000);
  CopyPoint(filled.start, element.GetStartPoint());
  CopyPoint(filled.end, element.GetEndPoint());
  CopyPoint(filled.centre, element.GetCenterPoint());
  filled.diameter = toolDiameter;
  listing.WriteArc(filled);
}

// With nothing held this does nothing, so repeated calls are harmless.
void CCompensationBuilder::Flush() {
  if (previous) WriteElement(*previous);
  previous.reset();
}

namespace {

// The listing reader's command table: one record per row, refilled on every use of the row.
class ListingReader {
public:
  // The result points into the reader and is overwritten by a later command of the same kind, so
  // it must be applied before the next Read. G40, G41 and G42 share one record. An unknown command
  // gives null.
  const CMoveRecord* Read(char letter, int number, const Words& words) {
    for (const Row& row : kRows) {
      if (row.letter == 255) break;
      if (row.letter == letter && row.number == number) return (this->*row.handler)(row, words);
    }
    return nullptr;
  }

private:
  struct Row {
    int letter;
    int number;
    int index;
    const CMoveRecord* (ListingReader::*handler)(const Row& row, const Words& words);
  };

  // A rapid reads its axis words as G1 does: whole-number words would lose the fractions, and
  // an axis set to 0 because its word is missing would send the tool somewhere unasked.
  const CMoveRecord* Rapid(const Row&, const Words& words) {
    ApplyAxisWords(words, 3, position.point, nullptr);
    position.moved = 1;
    for (int axis = 0; axis < 3; ++axis) rapid.target[axis] = position.point[axis];
    return &rapid;
  }

  const CMoveRecord* Line(const Row&, const Words& words) {
    // The start has to be copied before the words move the position on to the end.
    for (int axis = 0; axis < 3; ++axis) line.start[axis] = position.point[axis];
    ApplyAxisWords(words, 3, position.point, nullptr);
    position.moved = 1;
    for (int axis = 0; axis < 3; ++axis) line.end[axis] = position.point[axis];
    return &line;
  }

  const CMoveRecord* Arc(const Row& row, const Words& words) {
    CMoveArc& arc = row.number == 2 ? static_cast<CMoveArc&>(clockwise) : counterClockwise;
    for (int axis = 0; axis < 3; ++axis) {
      arc.start[axis] = position.point[axis];
      // The centre starts at the arc's start, and the offsets are added to it. From (10, 0), the
      // words X0 Y-10 I-10 give the centre (0, 0) and the end (0, -10). A missing offset word
      // leaves that coordinate at the start's.
      arc.centre[axis] = position.point[axis];
    }
    ApplyAxisWords(words, 6, position.point, arc.centre);
    position.moved = 1;
    for (int axis = 0; axis < 3; ++axis) arc.end[axis] = position.point[axis];
    return &arc;
  }

  const CMoveRecord* Compensation(const Row& row, const Words&) {
    compensation.code = row.number;
    return &compensation;
  }

  const CMoveRecord* ToolChange(const Row&, const Words& words) {
    // The diameter is a bare number without a letter, as WriteToolChange prints it; without one it
    // is 0.
    toolChange.diameter =
        words.empty() ? 0 : Number(words[0].data(), words[0].data() + words[0].size());
    return &toolChange;
  }

  // The row with letter 255 ends the search in Read and must stay last.
  static constexpr Row kRows[9] = {
      {'G', 0, 0, &ListingReader::Rapid},         {'G', 1, 1, &ListingReader::Line},
      {'G', 2, 2, &ListingReader::Arc},           {'G', 3, 3, &ListingReader::Arc},
      {'G', 40, 4, &ListingReader::Compensation}, {'G', 41, 5, &ListingReader::Compensation},
      {'G', 42, 6, &ListingReader::Compensation}, {'M', 6, 7, &ListingReader::ToolChange},
      {255, -1, 0, nullptr},
  };

  ReaderPosition position;
  CMoveRapid rapid;
  CMoveLine line;
  CMoveArcCW clockwise;
  CMoveArcCCW counterClockwise;
  CMoveCompensation compensation;
  CMoveToolChange toolChange;
};

}  // namespace

// Returns the number of recognised commands, tool changes and compensation codes included. Other
// lines are skipped without an error.
int ReadToolPathListing(std::istream& in, CCompensationBuilder& builder) {
  ListingReader reader;
  int moves = 0;
  std::string text;
  // Lines are read one at a time; the stream's end bounds the loop.
  while (std::getline(in, text)) {
    std::istringstream line(text);
    Words words;
    for (std::string word; line >> word;) words.push_back(word);
    size_t first = 0;
    // A line number is optional and its value is not used.
    if (!words.empty() && (words[0][0] == 'N' || words[0][0] == 'n')) first = 1;
    if (first >= words.size() || words[first].size() < 2) continue;
    const std::string& command = words[first];
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(command[0])));
    int number = -1;
    const auto parsed = std::from_chars(command.data() + 1, command.data() + command.size(), number);
    // The number must fill the rest of the word: G01 reads as 1, while G1.5 or G1X10 skips the
    // line.
    if (parsed.ec != std::errc() || parsed.ptr != command.data() + command.size()) continue;
    const Words arguments(words.begin() + static_cast<long>(first) + 1, words.end());
    if (const CMoveRecord* record = reader.Read(letter, number, arguments)) {
      // The handler's result is not looked at, so a move whose corner failed to join still counts.
      record->ApplyTo(builder);
      ++moves;
    }
  }
  builder.Flush();
  return moves;
}
