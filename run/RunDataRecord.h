#pragma once
// A run-data record: one executable step of a run. Its whole state is a fixed image of at most 88
// bytes, which is what the run file stores, framed by a u16 length and a u16 type:
//   image: class word (4 bytes, written 0, never read), u16 length, u16 type, the class's values.

#include <memory>
#include <string>

#include "run/RunEventType.h"

class CGeoPosition;
class COpenGLWindow;
class CSlaveInterface;
class TString;

// The image bytes of one record, little-endian, zero where a class has padding.
class RecordImage {
 public:
  static constexpr int MaxLength = 128;

  void PutDouble(int offset, double value);
  void PutInt(int offset, int value);
  void PutWord(int offset, unsigned short value);
  // A fixed text field: zero-padded, no terminator when the text fills it.
  void PutText(int offset, int size, const char* text);
  // Copies a fixed text field into out, which takes size + 1 bytes.
  void GetText(int offset, int size, char* out) const;
  double GetDouble(int offset) const;
  int GetInt(int offset) const;
  const unsigned char* Bytes() const { return bytes; }
  unsigned char* Bytes() { return bytes; }

 private:
  unsigned char bytes[MaxLength] = {};
};

// A fixed text field copied out with a terminator; a full field has none of its own.
template <int Size>
struct FixedText {
  char text[Size + 1] = {};
  void Set(const char* source);
  const char* Get() const { return text; }
};

template <int Size>
void FixedText<Size>::Set(const char* source) {
  int i = 0;
  for (; source && i < Size && source[i]; ++i) text[i] = source[i];
  for (; i <= Size; ++i) text[i] = 0;
}

class CRunDataRecord {
 public:
  // FormatLine writes into a caller's buffer of this size; the longest line is far shorter.
  static constexpr int LineBufferSize = 256;

  virtual ~CRunDataRecord() = default;

  unsigned short GetLength() const { return length; }
  unsigned short GetEventType() const { return eventType; }
  virtual const char* GetText() const { return nullptr; }
  virtual void SetText(const char*) {}
  char* FormatLine(char* buffer) const;
  virtual int Execute(CSlaveInterface& board, CGeoPosition& position) const;
  // Draws the record's path into the current OpenGL context from the pen position current (drawing
  // coordinates: program coordinates plus offset), leaves its end there and widens the extents by
  // the points it names. Only the fixture records change offset. The view is not used.
  virtual int Draw(COpenGLWindow* view, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
                   CGeoPosition& offset) const;
  // Leaves the pen and the offset where Draw leaves them, drawing nothing: the time estimate follows
  // the path where no view draws it.
  virtual void FollowPath(CGeoPosition& current, CGeoPosition& offset) const;
  virtual void GetTime(const CGeoPosition& current, const CGeoPosition& offset, double& minutes) const;
  virtual bool IsProgramStop() const { return false; }
  virtual int GetStepMark() const { return 0; }
  int Serialize(TString& stream) const;
  // Composed in one buffer per class; the next call for a record of the same class overwrites it.
  const char* GetDisplayText() const;

  // Fills the values from a stored image; the image's own length and type are not looked at.
  void Load(const RecordImage& image) { LoadValues(image); }
  RecordImage MakeImage() const;

 protected:
  CRunDataRecord(RunEventType type, unsigned short imageLength) : length(imageLength), eventType(type) {}

  virtual void StoreValues(RecordImage&) const {}
  virtual void LoadValues(const RecordImage&) {}
  // The G-code line (with ";\n" where the class writes one) or, with line false, the display text.
  virtual void Compose(std::string& out, bool line) const = 0;

 private:
  unsigned short length;
  unsigned short eventType;
};

// The class that a type code names, with its values from the image; none for a code that names no
// class or an image length that is not the class's own.
std::unique_ptr<CRunDataRecord> CreateRunDataRecord(unsigned short type, const unsigned char* image, int imageLength);

// The image length of the class a type code names, 0 for a code that names none.
int RunRecordLength(unsigned short type);

// Word helpers shared by the record families: a real with a fixed number of digits after the point,
// free of the locale, and an integer word.
void AppendFixed(std::string& out, int precision, double value);
void AppendIntWord(std::string& out, const char* word, int value);

// Time-estimate state shared by the records of one pass, in file order; each thread has its own, so
// the estimate after preprocessing and a drawing pass never mix.
extern thread_local double EstimateFeed;
extern thread_local double EstimateRapid;
extern thread_local int EstimateSpindle;
extern thread_local bool EstimateCss;
extern thread_local bool EstimateFeedPerRev;
