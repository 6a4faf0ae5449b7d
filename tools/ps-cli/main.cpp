// ps-cli: headless driver of the PostScript interpreter.
//   ps-cli load FILE   prints the file's format on one line, then the
//                      PostScript bytes the reader hands on.
#include <cstdio>
#include <cstring>
#include <string>

#include "postscript/context.h"
#include "postscript/filereader.h"

int main(int argc, char** argv) {
  if (argc != 3 || strcmp(argv[1], "load") != 0) {
    fprintf(stderr, "usage: ps-cli load FILE\n");
    return 2;
  }
  VM_Zone zone = VM_Create_Zone(int64_t{256} << 20);
  Environment* env = nullptr;
  PS_Init(&env, zone);
  if (!env) return 1;
  PS_Allow_Read_File(env, argv[2]);
  std::string path = PS_Allowed_Read_Path(env, argv[2]);
  PS_File_Format format = PS_FORMAT_PLAIN;
  PS_Input_Stream* stream = path.empty() ? nullptr : PS_Load_Input_File(env, path, &format);
  int status = 0;
  if (!stream) {
    fprintf(stderr, "ps-cli: cannot read %s\n", argv[2]);
    status = 1;
  } else {
    printf("format: %s, %lld bytes\n", PS_File_Format_Name(format), static_cast<long long>(stream->length));
    fwrite(stream->bytes, 1, static_cast<size_t>(stream->length), stdout);
    PS_Item* file = PS_Create_File_Item(env, PS_String(argv[2]), stream);
    PS_Add_Ref(file);
    PS_Release_Item(env, &file);
  }
  PS_Release_Environment(&env);
  VM_Destroy_Zone(&zone);
  return status;
}
