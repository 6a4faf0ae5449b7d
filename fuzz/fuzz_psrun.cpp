// Runs the bytes as a document in a new interpreter context after the
// built-in setup file, with a budget of 100,000 operations, one second and
// a 16 MiB memory zone. What the run writes is counted: no input may write
// more than the output limit and the lines that say a limit was reached.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "postscript/context.h"
#include "postscript/exec.h"
#include "postscript/filereader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static uint64_t written = 0;
  static bool quiet = [] {
    PS_Set_Output_Sink([](const char*, size_t n, void*) { written += n; }, nullptr);
    return true;
  }();
  (void)quiet;
  written = 0;
  VM_Zone zone = VM_Create_Zone(int64_t{16} << 20);
  Environment* env = nullptr;
  PS_Init(&env, zone);
  if (env) {
    PS_Set_Limits(env, 100000, 1000);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    PS_Item* file = PS_Create_File_Item(env, PS_String("document"), PS_Make_Input_Stream(env, bytes));
    if (file) {
      PS_Add_Ref(file);
      PS_Item* refused = PS_Push_And_Run(env, file);
      PS_Release_Item(env, &refused);
      PS_Release_Item(env, &file);
    }
    PS_Reset_Environment(&env);
    PS_Release_Environment(&env);
  }
  VM_Destroy_Zone(&zone);
  // The limit lines and the allocator's few lines about a refused block
  // come on top of the budget.
  if (written > uint64_t(PS_OUTPUT_LIMIT) + 4096) {
    std::fprintf(stderr, "the run wrote %llu bytes, past the output limit\n", static_cast<unsigned long long>(written));
    std::abort();
  }
  return 0;
}
