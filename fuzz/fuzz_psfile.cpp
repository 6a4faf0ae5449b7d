// Takes the bytes as an input file of the PostScript reader: extracts the
// PostScript by format, then reads it to the end once plainly and once
// after starting eexec, in a zone capped at a few MiB.
#include <cstddef>
#include <cstdint>
#include <string>

#include "postscript/filereader.h"
#include "postscript/item.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    PS_Set_Output_Sink([](const char*, size_t, void*) {}, nullptr);
    return true;
  }();
  (void)quiet;
  Environment env{};
  env.zone = VM_Create_Zone(int64_t{4} << 20);
  PS_File_Format format = PS_FORMAT_PLAIN;
  std::string bytes = PS_Extract_PostScript(data, static_cast<int64_t>(size), &format);
  for (bool eexec : {false, true}) {
    PS_Item* file = PS_Create_File_Item(&env, PS_String("fuzz"), PS_Make_Input_Stream(&env, bytes));
    if (!file) continue;
    PS_Add_Ref(file);
    if (eexec) PS_Start_Eexec(file);
    while (PS_Read_File_Char(&env, file) != 4) {
    }
    // Reads past the end stay at the end.
    PS_Read_File_Char(&env, file);
    PS_Release_Item(&env, &file);
  }
  VM_Destroy_Zone(&env.zone);
  return 0;
}
