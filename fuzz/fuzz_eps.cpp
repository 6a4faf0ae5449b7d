// Imports the bytes as an EPS document through the painted-path converter:
// a file in a private temporary folder, a budget of 100,000 operations,
// one second and a 16 MiB zone.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "psbase/vm.h"
#include "postscript/epsimport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    PS_Set_Output_Sink([](const char*, size_t, void*) {}, nullptr);
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_eps.XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    const char* made = mkdtemp(name.data());
    return std::string(made ? made : "");
  }();
  if (folder.empty()) return 0;
  std::string path = folder + "/doc.eps";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  PS_EPS_Options options;
  options.zoneCap = int64_t{16} << 20;
  options.operations = 100000;
  options.milliseconds = 1000;
  std::vector<float> header(100), x(PS_EPS_MAX_POINTS), y(PS_EPS_MAX_POINTS);
  std::vector<int16_t> labels(PS_EPS_MAX_POINTS);
  PS_Convert_EPS(path, header.data(), labels.data(), x.data(), y.data(), PS_EPS_MAX_POINTS, options);
  return 0;
}
