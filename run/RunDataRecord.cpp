/*
 * Converts run records to and from byte images and text, and builds the right class for a type
 * code. Writing goes through MakeImage, which sets the header words and lets the class add its
 * values, then Serialize frames the result. Reading goes through CreateRunDataRecord, which checks
 * the length, makes an empty record from the class table and loads the image into it. The lengths
 * it checks against come from the classes themselves, so no second list has to be kept in step.
 */
#include "run/RunDataRecord.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>

#include "framework/TString.h"
#include "run/DrillingCycleRecords.h"
#include "run/ModeRecords.h"
#include "run/MotionRecords.h"

// The accessors below copy raw host bytes, so another byte order would change the stored format;
// the build stops instead.
static_assert(std::endian::native == std::endian::little, "record images are stored in host order");

thread_local double EstimateFeed = 0;
thread_local double EstimateRapid = 0;
thread_local int EstimateSpindle = 0;
thread_local bool EstimateCss = false;
thread_local bool EstimateFeedPerRev = false;

// Copying with memcpy lets a value lie at an unaligned offset. Offsets are not checked here, so
// the caller keeps offset plus size within MaxLength.
void RecordImage::PutDouble(int offset, double value) { std::memcpy(bytes + offset, &value, sizeof value); }
void RecordImage::PutInt(int offset, int value) { std::memcpy(bytes + offset, &value, sizeof value); }
void RecordImage::PutWord(int offset, unsigned short value) { std::memcpy(bytes + offset, &value, sizeof value); }

// With size 4, "AB" is stored as A, B, 0, 0 and "ABCDE" is cut to ABCD with no terminator. A null
// text clears the field.
void RecordImage::PutText(int offset, int size, const char* text) {
  int i = 0;
  for (; text && i < size && text[i]; ++i) bytes[offset + i] = static_cast<unsigned char>(text[i]);
  for (; i < size; ++i) bytes[offset + i] = 0;
}

void RecordImage::GetText(int offset, int size, char* out) const {
  std::memcpy(out, bytes + offset, static_cast<size_t>(size));
  out[size] = 0;
}

double RecordImage::GetDouble(int offset) const {
  double value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

int RecordImage::GetInt(int offset) const {
  int value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

void AppendFixed(std::string& out, int precision, double value) {
  // The largest double has 309 digits before the point, so 400 bytes leave room for the sign, the
  // point and up to 89 decimals.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  out.append(buffer, result.ptr);
}

void AppendIntWord(std::string& out, const char* word, int value) {
  out += word;
  out += std::to_string(value);
}

RecordImage CRunDataRecord::MakeImage() const {
  RecordImage image;
  // Bytes 0 to 3 stay zero from the image's initialiser. StoreValues must write from offset 8 on,
  // or it would overwrite these two words.
  image.PutWord(4, length);
  image.PutWord(6, eventType);
  StoreValues(image);
  return image;
}

// Length and type go out twice, once as the frame and once inside the image. Only the class's own
// length is written, not the whole buffer: a 24-byte image adds 28 bytes to the stream.
int CRunDataRecord::Serialize(TString& stream) const {
  const RecordImage image = MakeImage();
  const unsigned short prefix[2] = {length, eventType};
  stream.AppendBytes(prefix, sizeof prefix);
  stream.AppendBytes(image.Bytes(), length);
  return 0;
}

char* CRunDataRecord::FormatLine(char* buffer) const {
  std::string line;
  Compose(line, true);
  // A longer line is cut to 255 characters, which keeps the last byte for the terminator.
  const size_t count = std::min(line.size(), static_cast<size_t>(LineBufferSize - 1));
  std::memcpy(buffer, line.data(), count);
  buffer[count] = 0;
  return buffer;
}

const char* CRunDataRecord::GetDisplayText() const {
  static std::array<std::string, RunEventTypeCount> classTexts;
  // The type code is the index, so a record's code must be below RunEventTypeCount.
  std::string& text = classTexts[eventType];
  text.clear();
  Compose(text, false);
  return text.c_str();
}

int CRunDataRecord::Execute(CSlaveInterface&, CGeoPosition&) const { return 0; }

void CRunDataRecord::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const { minutes = 0; }

namespace {

// Gives every class a maker with the same signature, so that one table can hold them all.
template <class R>
std::unique_ptr<CRunDataRecord> Make() {
  return std::make_unique<R>();
}

// The class each type code names; a code with no row names none.
struct RecordClass {
  RunEventType type;
  std::unique_ptr<CRunDataRecord> (*make)();
};

// Row order does not matter, since the rows are placed by code. A class without a row has length 0
// and cannot be created from an image.
constexpr RecordClass kRecordClasses[] = {
    {eG00, Make<CRDG00>},
    {eG01, Make<CRDG01>},
    {eG02, Make<CRDG02>},
    {eG03, Make<CRDG03>},
    {eG04, Make<CRDG04>},
    {eG05, Make<CRDG05>},
    {eG06, Make<CRDG06>},
    {eG08, Make<CRDG08>},
    {eG09, Make<CRDG09>},
    {eG16, Make<CRDG16>},
    {eG17, Make<CRDG17>},
    {eG18, Make<CRDG18>},
    {eG19, Make<CRDG19>},
    {eG40, Make<CRDG40>},
    {eG41, Make<CRDG41>},
    {eG42, Make<CRDG42>},
    {eG54, Make<CRDG54>},
    {eG55, Make<CRDG55>},
    {eG56, Make<CRDG56>},
    {eG57, Make<CRDG57>},
    {eG58, Make<CRDG58>},
    {eG59, Make<CRDG59>},
    {eG61, Make<CRDG61>},
    {eG64, Make<CRDG64>},
    {eG81, Make<CRDG81>},
    {eG82, Make<CRDG82>},
    {eG83, Make<CRDG83>},
    {eG84, Make<CRDG84>},
    {eG85, Make<CRDG85>},
    {eG96, Make<CRDG96>},
    {eG97, Make<CRDG97>},
    {eG98, Make<CRDG98>},
    {eG99, Make<CRDG99>},
    {eM00, Make<CRDM00>},
    {eM01, Make<CRDM01>},
    {eM05, Make<CRDM05>},
    {eM06, Make<CRDM06>},
    {eM07, Make<CRDM07>},
    {eM08, Make<CRDM08>},
    {eM09, Make<CRDM09>},
    {eM21, Make<CRDM21>},
    {eM30, Make<CRDM30>},
    {eM79, Make<CRDM79>},
    {eM98, Make<CRDM98>},
    {eF, Make<CRDF>},
    {eS, Make<CRDS>},
    {eN, Make<CRDN>},
};

std::unique_ptr<CRunDataRecord> NewRecordOfType(unsigned short type) {
  // Every record read from a run file comes through here: the rows by their code.
  static constexpr auto byType = [] {
    // Codes without a row stay null. The table is built at compile time, so a row code outside it
    // fails the build.
    std::array<std::unique_ptr<CRunDataRecord> (*)(), RunEventTypeCount> table{};
    for (const RecordClass& row : kRecordClasses) table[row.type] = row.make;
    return table;
  }();
  return type < RunEventTypeCount && byType[type] ? byType[type]() : nullptr;
}

}  // namespace

int RunRecordLength(unsigned short type) {
  // The first call makes one record of each known type just to ask its length; later calls only
  // index the table.
  static const std::array<int, RunEventTypeCount> lengths = [] {
    std::array<int, RunEventTypeCount> table{};
    for (unsigned short code = 0; code < RunEventTypeCount; ++code) {
      if (const auto record = NewRecordOfType(code)) table[code] = record->GetLength();
    }
    return table;
  }();
  return type < RunEventTypeCount ? lengths[type] : 0;
}

std::unique_ptr<CRunDataRecord> CreateRunDataRecord(unsigned short type, const unsigned char* image, int imageLength) {
  // A known type has a positive length, so passing this test also means that NewRecordOfType
  // returns a record. The copy below relies on each class's length being at most MaxLength.
  if (!image || imageLength <= 0 || imageLength != RunRecordLength(type)) return nullptr;
  auto record = NewRecordOfType(type);
  RecordImage copy;
  std::memcpy(copy.Bytes(), image, static_cast<size_t>(imageLength));
  record->Load(copy);
  return record;
}
