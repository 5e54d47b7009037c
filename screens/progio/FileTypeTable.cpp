/*
 * Reads fixed-column rows of a text file into file types, leaves out the rows the current screen
 * must not offer, and uses the rest to judge file names and fill a combo box. ReadRows parses,
 * HiddenCode picks the code to drop from the machine kind and the handshake file, and Load joins
 * the two. Nothing is cached: a Load reads the table again, and on a lathe the handshake too, so
 * the mode word has to be written before the list is filled. The combo box holds only label texts,
 * from which the selection functions work out the extension again.
 */
#include "screens/progio/FileTypeTable.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "board/SysStat.h"
#include "platform/ComboBox.h"
#include "platform/Files.h"
#include "platform/Message.h"
#include "platform/TextFile.h"
#include "screens/progio/BrowsePaths.h"
#include "settings/CConfig.h"

namespace {

constexpr const char* kHandshakeFile = "C:\\FILEIO.TMP";
constexpr int kSaveCaption = 92;
constexpr int kLatheSaveHiddenCode = 602;
constexpr int kLatheOpenHiddenCode = 605;
constexpr std::size_t kLabelLength = 20;
constexpr std::size_t kExtensionColumn = 16;
constexpr std::size_t kExtensionLength = 4;
constexpr std::size_t kCodeColumn = 21;
// Far more rows than any table holds; the reading ends there whatever the file.
constexpr int kMaxRows = 1000;

std::string TrimBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The trimming makes a name's extension comparable with one cut from a blank-padded column. Row
// labels from the combo box pass through here too, as if they were file names.
std::string ExtensionOf(const char* name) {
  std::string base;
  std::string extension;
  SplitExtension(name, base, extension);
  return TrimBlanks(extension);
}

// One piece of a line into the buffer: nothing at the end of the file, else whether the piece holds
// the line's end. A NUL in the file hides what follows it from the string, so the end is looked for
// in the whole buffer.
std::optional<bool> ReadPiece(TextFile& file, char* buffer, int size) {
  // Zeroing first keeps a newline left by an earlier piece from being found when the whole buffer
  // is searched.
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  if (!file.Gets(buffer, size)) return std::nullopt;
  return std::memchr(buffer, '\n', static_cast<std::size_t>(size)) != nullptr;
}

std::string ComboText(HWND combo, int index) {
  const LRESULT length = SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  // CB_GETLBTEXTLEN does not count the NUL that CB_GETLBTEXT writes, so the buffer is one longer
  // and is cut back afterwards.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

std::vector<FileTypeRow> FileTypeTable::ReadRows() {
  std::vector<FileTypeRow> rows;
  const auto file = TextFile::Open(kFileName, "rt");
  if (!file) return rows;
  // Room for 79 characters, the newline and the NUL, 81 bytes in all.
  char line[kMaxLine + 2];
  for (int n = 0; n < kMaxRows; ++n) {
    const std::optional<bool> whole = ReadPiece(*file, line, sizeof line);
    if (!whole) break;
    std::string text = line;
    if (!*whole) {
      // The rest of an over-long line is no row of its own.
      char rest[kMaxLine + 2];
      // A last line without a newline comes here too: the next read meets the end of the file, and
      // the row is still kept.
      for (int k = 0; k < kMaxRows; ++k) {
        const std::optional<bool> end = ReadPiece(*file, rest, sizeof rest);
        if (!end || *end) break;
      }
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    // A row too short for its extension column is no type.
    if (text.size() < kExtensionColumn + kExtensionLength) continue;
    FileTypeRow row;
    // The columns overlap: the extension, characters 16 to 19, is also the tail of the
    // 20-character label. That is why an extension can be found again from the label alone.
    row.label = text.substr(0, kLabelLength);
    row.extension = TrimBlanks(text.substr(kExtensionColumn, kExtensionLength));
    // "106" from index 21 on gives 106. A text of only 20 or 21 characters has nothing there and
    // gets 0, as does a field that does not start with a number.
    row.code = text.size() > kCodeColumn ? static_cast<int>(std::strtol(text.c_str() + kCodeColumn, nullptr, 10)) : 0;
    rows.push_back(std::move(row));
  }
  return rows;
}

int FileTypeTable::HiddenCode() {
  if (!SysStat::IsLathe()) return 0;
  return IsSaveHandshake() ? kLatheSaveHiddenCode : kLatheOpenHiddenCode;
}

FileTypeTable FileTypeTable::Load() {
  FileTypeTable table;
  // Asked once before the loop, since on a lathe it opens the handshake file. On a mill it is 0,
  // so there the rows without a code drop out.
  const int hidden = HiddenCode();
  for (FileTypeRow& row : ReadRows())
    if (row.code != hidden) table.rows.push_back(std::move(row));
  return table;
}

bool FileTypeTable::Lists(const char* name) const {
  const std::string extension = ExtensionOf(name);
  // Answered before the rows are searched, so program text stays listed even when the table file
  // is missing.
  if (EqualsNoCase(extension, ".QEN")) return true;
  // Without this, a row with a blank extension column would match every name that has no
  // extension.
  if (extension.empty()) return false;
  for (const FileTypeRow& row : rows)
    if (EqualsNoCase(row.extension, extension)) return true;
  return false;
}

bool IsControlTempFile(const char* folder, const char* name) {
  std::string where = folder ? folder : "";
  while (!where.empty() && where.back() == '\\') where.pop_back();
  // Only a bare drive passes: "C:\" has been cut to "C:", while "C:\WORK" is too long. A null
  // folder has become an empty text and fails here too.
  if (where.size() != 2 || where[1] != ':' || name == nullptr) return false;
  static constexpr const char* kOwnFiles[] = {"FILEIO.TMP", "TEMP274.BIN", "TEMP274.DAT", "BLOCKPADTEMP.GCD"};
  std::string upper = name;
  // toupper is undefined for negative values other than EOF, hence the cast for characters above
  // 0x7F.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* own : kOwnFiles)
    if (upper == own) return true;
  return false;
}

bool IsSaveHandshake() {
  const auto file = TextFile::Open(kHandshakeFile, "rt");
  if (!file) return false;
  char line[8] = {};
  if (!file->Gets(line, sizeof line)) return false;
  const std::string word = std::string(line).substr(0, 4);
  return word == GetLanguageText(kSaveCaption);
}

bool WriteHandshake(const char* modeWord) {
  const auto file = TextFile::Open(kHandshakeFile, "wt");
  if (!file) return false;
  file->Puts(modeWord);
  // Buffered text may reach the disk only at the close, so a failed close counts as a failed
  // write.
  return file->Close() == 0;
}

void DeleteHandshake() { DeleteFile(kHandshakeFile); }

bool IsListedFileType(const char* name) { return FileTypeTable::Load().Lists(name); }

void FillFileTypeList(HWND combo) {
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FileTypeTable::kProgramTextLabel));
  const FileTypeTable table = FileTypeTable::Load();
  for (const FileTypeRow& row : table.Rows())
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.label.c_str()));
  SendMessage(combo, CB_SETCURSEL, 0, 0);
}

void SelectFileTypeFor(HWND combo, const char* name) {
  const std::string extension = ExtensionOf(name);
  if (extension.size() < 2) return;
  const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
  // Row 0 is the fallback when no row matches; FillFileTypeList puts the program text type first.
  int chosen = 0;
  for (int i = 0; i < count; ++i) {
    if (EqualsNoCase(ExtensionOf(ComboText(combo, i).c_str()), extension)) {
      chosen = i;
      break;
    }
  }
  SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

void SelectFileTypeRow(HWND combo, const std::string& label) {
  if (label.empty()) return;
  const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (ComboText(combo, i) != label) continue;
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    return;
  }
}

std::string SelectedFileTypeRow(HWND combo) {
  const LRESULT selected = SendMessage(combo, CB_GETCURSEL, 0, 0);
  return selected < 0 ? std::string() : ComboText(combo, static_cast<int>(selected));
}

bool GetSelectedFileType(HWND combo, std::string& extension) {
  // Assigned before the test, so on false the caller's string has been emptied, not left as it
  // was.
  extension = ExtensionOf(SelectedFileTypeRow(combo).c_str());
  return !extension.empty();
}
