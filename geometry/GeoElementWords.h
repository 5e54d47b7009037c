#pragma once
// Reading contour elements from words such as XB12.5, YE-3I or TC1.

// Word codes of ElementWordTable; a name that is not in the table gives ElementWordUnknown.
enum ElementWordCode {
  ElementWordXB = 0, ElementWordYB, ElementWordZB, ElementWordXE, ElementWordYE, ElementWordZE,
  ElementWordXC, ElementWordYC, ElementWordZC, ElementWordZR, ElementWordD, ElementWordS,
  ElementWordF, ElementWordFZ, ElementWordCR, ElementWordTC, ElementWordDB, ElementWordAB,
  ElementWordAE, ElementWordNP, ElementWordT, ElementWordUnknown = 99
};

struct ElementWordEntry {
  char name[4];
  int code;
};

// The 21 words and the empty entry of code 99, looked up by bisection in an index sorted on first use.
class ElementWordTable {
public:
  static int Lookup(const char* name);
};

// The running state a sequence of elements is read against: the end of the previous element and
// the previous Z rapid level.
struct ElementWordState {
  double x = 0;
  double y = 0;
  double z = 0;
  double w = 0;
  unsigned char valid = 0;
};

// The values of one element as read; all zero before the first word.
struct ElementValueRecord {
  double startX = 0;
  double startY = 0;
  double zRapid = 0;
  double startZ = 0;
  double endX = 0;
  double endY = 0;
  double endZ = 0;
  double centerX = 0;
  double centerY = 0;
  double centerZ = 0;
  double cornerRadius = 0;
  char direction = 0;
  char side = 0;
  double zFeed = 0;
  double feed = 0;
  double speed = 0;
  double diameter = 0;
  int toolNumber = 0;
};

// Reads the words into the record and moves the state to the element's end. The centre words are
// taken only when readCenter is set (arcs).
void ReadElementWords(int count, const char* const* words, ElementWordState& state, bool readCenter,
                      ElementValueRecord& record);

// The compensation side a TC character selects; other characters keep the current side.
int CompSideFromCharacter(char side, int current);
