#pragma once
// Helpers of the run-file tests: G-code in temporary files, run files read back as records.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/TString.h"
#include "run/RunDataRecord.h"

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file) std::fclose(file);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

inline FilePtr FileWith(const std::string& bytes) {
  FilePtr file(std::tmpfile());
  std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  std::rewind(file.get());
  return file;
}

inline std::string ContentsOf(std::FILE* file) {
  std::string bytes;
  std::rewind(file);
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
  return bytes;
}

inline std::string StoredForm(const CRunDataRecord& record) {
  TString stream;
  record.Serialize(stream);
  return std::string(stream.GetText(), static_cast<size_t>(stream.GetLength()));
}

// The records of a run file's bytes, up to the first one that does not read back.
inline std::vector<std::unique_ptr<CRunDataRecord>> RecordsOf(const std::string& bytes) {
  std::vector<std::unique_ptr<CRunDataRecord>> records;
  size_t offset = 0;
  while (offset + 4 <= bytes.size()) {
    unsigned short prefix[2];
    std::memcpy(prefix, bytes.data() + offset, sizeof prefix);
    if (offset + 4 + prefix[0] > bytes.size()) break;
    auto record = CreateRunDataRecord(prefix[1], reinterpret_cast<const unsigned char*>(bytes.data()) + offset + 4,
                                      prefix[0]);
    if (!record) break;
    records.push_back(std::move(record));
    offset += 4 + prefix[0];
  }
  return records;
}

// The display texts of the records, which show every value that tells them apart.
inline std::vector<std::string> TextsOf(const std::string& bytes) {
  std::vector<std::string> texts;
  for (const auto& record : RecordsOf(bytes)) texts.emplace_back(record->GetDisplayText());
  return texts;
}
