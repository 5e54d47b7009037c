// Builds one resource module from its readable sources:
//   qen_module_builder <module file> <source.strings>...

#include "lang/tools/ModuleSource.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <module file> <source.strings>...\n", argv[0]);
    return 2;
  }
  try {
    ModuleSource module;
    for (int i = 2; i < argc; ++i) module.AddFile(argv[i]);
    const std::string bytes = module.Build();
    // Written beside the target and renamed, so a failed build never leaves half a module.
    const std::string temporary = std::string(argv[1]) + ".part";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out.flush()) throw SourceError("cannot write " + temporary);
    }
    std::filesystem::rename(temporary, argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
