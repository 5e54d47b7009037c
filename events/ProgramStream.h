#pragma once
// The text of one program file in memory while it is written or read: writers append and save it,
// a long program piece by piece; a load reads the whole file and the record reader walks it, and may
// then read on from the file piece by piece.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/FilePieces.h"
#include "platform/Handles.h"
#include "platform/KernelTypes.h"

class CProgramStream {
public:
  enum Mode { eProgramText = 0, eMillBlocks = 1, eLatheBlocks = 2 };
  enum ErrorBits { eEndOfData = 1, eOutOfRange = 8, eRefusedRecord = 16 };

  explicit CProgramStream(int loading);
  CProgramStream(const CProgramStream&) = delete;
  CProgramStream& operator=(const CProgramStream&) = delete;

  bool IsLoading() const { return loading != 0; }
  void SetMode(int newMode) { mode = newMode; }
  int GetMode() const { return mode; }
  const std::string& GetFileName() const { return fileName; }

  // Appends the file's bytes to the text. False when the file cannot be opened or a read fails part
  // way; what was read stays in the text. The file stays open for ReadOnFromFile.
  bool LoadFromFile(const char* name);
  // Lets go of the text and reads the file's bytes from the read position on again as reading reaches
  // them, a piece at a time, so that a long program is never held whole beside what is made from it.
  // Reading may then go back no further than the start of the token or line last read, and GetText
  // holds only the piece around the read position. False (nothing changed) when the read position is
  // not in the loaded file's bytes.
  bool ReadOnFromFile();
  // True when reading on from the file failed or found it shorter than it was: the text read is not
  // the file's, and reading has ended.
  bool ReadOnFailed() const { return readOnFailed; }
  // Reads the file to its end again (what reading on has not read yet) and answers whether every
  // byte is the byte the first read gave, and the file has not been written since it was opened: a
  // file rewritten in place during a load must not give half of each. Lets go of the file.
  bool ConfirmOneFile();
  bool IsText() const;
  // Writes a temporary file beside the target and renames it over the target, so a failed save
  // keeps the old file. The thread's last error tells why a save failed.
  bool SaveToFile(const char* name);
  // The same for the text that writeContent appends: each record's end passes the text on to the
  // file once it has grown to a piece, so that a long program is never held whole. Afterwards the
  // text is empty.
  bool SaveToFile(const char* name, const std::function<void()>& writeContent);

  // How far the block numbers of an older block export have run from the event numbers: an event that
  // writes more or fewer blocks than it stands for moves it, and the event ranges written after it.
  int GetEventShift() const { return eventShift; }
  void AddEventShift(int delta) { eventShift += delta; }

  CProgramStream& AppendSeparator();
  CProgramStream& BeginRecord();
  CProgramStream& EndRecord();

  CProgramStream& Append(const char* text);
  CProgramStream& Append(const std::string& text);
  CProgramStream& AppendChar(char c);
  CProgramStream& AppendInt(int n);
  CProgramStream& AppendDouble(double x);

  const std::string& GetText() const { return text; }
  int GetLength() const { return lengthReadOn >= 0 ? lengthReadOn : static_cast<int>(text.size()); }
  // The text from the read position on, at least to the next LF or the end.
  const char* TextAtPosition();
  int GetPosition() const { return position; }
  int GetErrors() const { return errors; }
  void ClearErrors() { errors = 0; }
  // An event read a record it must not take: the load stops and the program is not read.
  void RefuseRecord() { errors |= eRefusedRecord; }
  void Seek(int offset);
  // Reading stops at the delimiter (not stored) or the end (end-of-data bit); with LF every CR is
  // dropped.
  void ReadToken(std::string& out, char delimiter);
  // Reads a line as ReadToken(spare, '\n') does and hands use the line as text ending where the line
  // ends, and its length; answers what use answers. A line without CR is not copied: its LF stands as the text's end
  // while use runs, so use must not read the stream (a Seek is fine).
  template <class Use>
  auto ReadLineWith(std::string& spare, Use use) {
    char* lineEnd = nullptr;
    std::size_t length = 0;
    const char* line = TakeLine(spare, lineEnd, length);
    if (lineEnd != nullptr) *lineEnd = '\0';
    auto answer = use(line, length);
    if (lineEnd != nullptr) *lineEnd = '\n';
    return answer;
  }
  // The line at the read position where it stands, when the held text already has its LF and no CR is in
  // it but one right before the LF: the CR or LF that ends it becomes the NUL that ends it, its length goes
  // to length and the read position moves past the LF. PutBackHeldLine makes the text whole again, and must
  // come before the stream is read again or another line is taken. Null, nothing changed, otherwise: the
  // line is then read by ReadLineWith. A load reads every line of its records so.
  char* TakeHeldLine(std::size_t& length);
  void PutBackHeldLine();
  // At most maximum characters up to LF; a CR before the LF is cut.
  void ReadLine(std::string& out, int maximum);
  // Error bits cleared, read position at the start.
  void Rewind();

private:
  bool Save(const char* name, const std::function<void()>* writeContent);
  // The text as the file holds it, handed to put.
  bool PutText(const ContentPiece& put) const;
  void PassOnPiece();
  // While reading on from the file: reads until the held text has the delimiter after the read
  // position or holds the end, letting go of what lies before the read position.
  void HoldThrough(char delimiter);
  // The line at the read position, read on past it: in place (lineEnd its LF, if it has one) when it
  // holds no CR, else copied into spare without its CRs; length is the line's.
  const char* TakeLine(std::string& spare, char*& lineEnd, std::size_t& length);
  // The first LF at or after the read position when the last search already found it, else null.
  const char* KnownNewline() const;
  // Reads the file again from where the second read is: first (read, counted and let go) to the
  // file offset, then up to wanted bytes into the buffer. False when a read fails or the file ends
  // before the offset.
  bool ReadAgain(int offset, char* into, int wanted, DWORD& count);
  bool ReadAgainTo(int offset);
  bool RewindSource();

  // How many bytes a read of the file gave and a checksum of them in the order read, the same
  // whatever pieces they come in. Four lanes take a word each of every 32 bytes, each step a one-to-one
  // map of its lane, so that one word read otherwise always gives another checksum.
  struct BytesSeen {
    static constexpr std::size_t kBlock = 32;
    std::size_t count = 0;
    std::uint64_t lanes[4] = {0x243f6a8885a308d3ull, 0x13198a2e03707344ull, 0xa4093822299f31d0ull,
                              0x082efa98ec4e6c89ull};
    // The bytes of a block not yet whole.
    unsigned char pending[kBlock] = {};
    void Add(const char* bytes, std::size_t length);
    void Mix(const unsigned char* block);
    bool operator==(const BytesSeen& other) const;
  };

  std::string text;
  // Where the pieces of a save in progress go, and whether one of them could not be written.
  const ContentPiece* pieces = nullptr;
  bool pieceFailed = false;
  int position = 0;
  int errors = 0;
  int loading;
  std::string fileName;
  // The file a load read, where its bytes start in the text, what the first read saw and when the
  // file was last written as it was opened; what the second read has seen so far; while reading on
  // from it: the text's whole length, how much of it was let go before the text held, and whether a
  // read failed.
  UniqueHandle source;
  int sourceStart = 0;
  BytesSeen seenFirst;
  FILETIME writtenWhenOpened{};
  BytesSeen seenAgain;
  int lengthReadOn = -1;
  int letGo = 0;
  // The first LF at or after newlineFrom, both offsets in the whole text, when a search found one: asked
  // again for a read position between them, the held text answers without a second search.
  int newlineFrom = -1;
  int newlineAt = -1;
  bool readOnFailed = false;
  // Where the line TakeHeldLine gave ends, and the character that stood there.
  char* heldLineEnd = nullptr;
  char heldLineEndCharacter = '\n';
  int recordCounter = 1;
  int eventShift = 0;
  int mode = eProgramText;
};

bool IsNonTextByte(unsigned char byte);
