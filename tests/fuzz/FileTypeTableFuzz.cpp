// The file-type table "QENCONVERTER.INI" as it comes: any bytes, NULs and over-long lines included.

#include "screens/progio/FileTypeTable.h"
#include "tests/fuzz/FuzzMachine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qen::fuzz::FuzzMachine machine;
  qen::fuzz::FuzzMachine::Put(machine.Qen() / "QENCONVERTER.INI", data, size);
  for (const FileTypeRow& row : FileTypeTable::ReadRows()) {
    if (row.extension.size() > 4) __builtin_trap();
  }
  FileTypeTable::Load().Lists("PART.NC");
  return 0;
}
