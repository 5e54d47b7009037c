#include "run/RunDataRecord.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>

#include "framework/TString.h"
#include "run/DrillingCycleRecords.h"
#include "run/ModeRecords.h"
#include "run/MotionRecords.h"

static_assert(std::endian::native == std::endian::little, "record images are stored in host order");

thread_local double EstimateFeed = 0;
thread_local double EstimateRapid = 0;
thread_local int EstimateSpindle = 0;
thread_local bool EstimateCss = false;
thread_local bool EstimateFeedPerRev = false;

void RecordImage::PutDouble(int offset, double value) { std::memcpy(bytes + offset, &value, sizeof value); }
void RecordImage::PutInt(int offset, int value) { std::memcpy(bytes + offset, &value, sizeof value); }
void RecordImage::PutWord(int offset, unsigned short value) { std::memcpy(bytes + offset, &value, sizeof value); }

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
  image.PutWord(4, length);
  image.PutWord(6, eventType);
  StoreValues(image);
  return image;
}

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
  const size_t count = std::min(line.size(), static_cast<size_t>(LineBufferSize - 1));
  std::memcpy(buffer, line.data(), count);
  buffer[count] = 0;
  return buffer;
}

const char* CRunDataRecord::GetDisplayText() const {
  static std::array<std::string, RunEventTypeCount> classTexts;
  std::string& text = classTexts[eventType];
  text.clear();
  Compose(text, false);
  return text.c_str();
}

int CRunDataRecord::Execute(CSlaveInterface&, CGeoPosition&) const { return 0; }

void CRunDataRecord::GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const { minutes = 0; }

namespace {

std::unique_ptr<CRunDataRecord> NewRecordOfType(unsigned short type) {
  switch (type) {
    case eG00: return std::make_unique<CRDG00>();
    case eG01: return std::make_unique<CRDG01>();
    case eG02: return std::make_unique<CRDG02>();
    case eG03: return std::make_unique<CRDG03>();
    case eG04: return std::make_unique<CRDG04>();
    case eG05: return std::make_unique<CRDG05>();
    case eG06: return std::make_unique<CRDG06>();
    case eG08: return std::make_unique<CRDG08>();
    case eG09: return std::make_unique<CRDG09>();
    case eG16: return std::make_unique<CRDG16>();
    case eG17: return std::make_unique<CRDG17>();
    case eG18: return std::make_unique<CRDG18>();
    case eG19: return std::make_unique<CRDG19>();
    case eG40: return std::make_unique<CRDG40>();
    case eG41: return std::make_unique<CRDG41>();
    case eG42: return std::make_unique<CRDG42>();
    case eG54: return std::make_unique<CRDG54>();
    case eG55: return std::make_unique<CRDG55>();
    case eG56: return std::make_unique<CRDG56>();
    case eG57: return std::make_unique<CRDG57>();
    case eG58: return std::make_unique<CRDG58>();
    case eG59: return std::make_unique<CRDG59>();
    case eG61: return std::make_unique<CRDG61>();
    case eG64: return std::make_unique<CRDG64>();
    case eG81: return std::make_unique<CRDG81>();
    case eG82: return std::make_unique<CRDG82>();
    case eG83: return std::make_unique<CRDG83>();
    case eG84: return std::make_unique<CRDG84>();
    case eG85: return std::make_unique<CRDG85>();
    case eG96: return std::make_unique<CRDG96>();
    case eG97: return std::make_unique<CRDG97>();
    case eG98: return std::make_unique<CRDG98>();
    case eG99: return std::make_unique<CRDG99>();
    case eM00: return std::make_unique<CRDM00>();
    case eM01: return std::make_unique<CRDM01>();
    case eM05: return std::make_unique<CRDM05>();
    case eM06: return std::make_unique<CRDM06>();
    case eM07: return std::make_unique<CRDM07>();
    case eM08: return std::make_unique<CRDM08>();
    case eM09: return std::make_unique<CRDM09>();
    case eM21: return std::make_unique<CRDM21>();
    case eM30: return std::make_unique<CRDM30>();
    case eM79: return std::make_unique<CRDM79>();
    case eM98: return std::make_unique<CRDM98>();
    case eF: return std::make_unique<CRDF>();
    case eS: return std::make_unique<CRDS>();
    case eN: return std::make_unique<CRDN>();
    default: return nullptr;
  }
}

}  // namespace

int RunRecordLength(unsigned short type) {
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
  if (!image || imageLength <= 0 || imageLength != RunRecordLength(type)) return nullptr;
  auto record = NewRecordOfType(type);
  RecordImage copy;
  std::memcpy(copy.Bytes(), image, static_cast<size_t>(imageLength));
  record->Load(copy);
  return record;
}
