// ps-cli: headless driver of the PostScript interpreter.
//   ps-cli load FILE   prints the file's format on one line, then the
//                      PostScript bytes the reader hands on.
//   ps-cli run [--ops N] [--ms N] FILE
//   ps-cli run [--ops N] [--ms N] -c TEXT
//                      runs the file or the text in a new context and
//                      prints the operand stack, top first, one item per
//                      line in the "==" syntax of stack listings, then the
//                      interpreter's output. --ops and --ms set the
//                      operation budget and the time limit; --path then
//                      lists the current path's records (device space).
//   ps-cli eps [--ops N] [--ms N] [--procsets DIR] FILE
//                      imports the document as an outline: the status,
//                      the header entries 1 to 18, then one line per point
//                      (label x y).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "postscript/context.h"
#include "postscript/epsimport.h"
#include "postscript/exec.h"
#include "postscript/filereader.h"
#include "postscript/fonts.h"
#include "postscript/syntax.h"

namespace {

int usage() {
  fprintf(stderr,
          "usage: ps-cli load FILE\n"
          "       ps-cli run [--ops N] [--ms N] [--path] [--fonts DIR] FILE\n"
          "       ps-cli run [--ops N] [--ms N] [--path] [--fonts DIR] -c TEXT\n"
          "       ps-cli eps [--ops N] [--ms N] [--procsets DIR] FILE\n");
  return 2;
}

int load(const char* name) {
  VM_Zone zone = VM_Create_Zone(int64_t{256} << 20);
  Environment* env = nullptr;
  PS_Init(&env, zone);
  if (!env) return 1;
  PS_Allow_Read_File(env, name);
  std::string path = PS_Allowed_Read_Path(env, name);
  PS_File_Format format = PS_FORMAT_PLAIN;
  PS_Input_Stream* stream = path.empty() ? nullptr : PS_Load_Input_File(env, path, &format);
  int status = 0;
  if (!stream) {
    fprintf(stderr, "ps-cli: cannot read %s\n", name);
    status = 1;
  } else {
    printf("format: %s, %lld bytes\n", PS_File_Format_Name(format), static_cast<long long>(stream->length));
    fwrite(stream->bytes, 1, static_cast<size_t>(stream->length), stdout);
    PS_Item* file = PS_Create_File_Item(env, PS_String(name), stream);
    PS_Add_Ref(file);
    PS_Release_Item(env, &file);
  }
  PS_Release_Environment(&env);
  VM_Destroy_Zone(&zone);
  return status;
}

int run(int argc, char** argv) {
  int64_t operations = PS_DEFAULT_OPERATION_BUDGET, milliseconds = PS_DEFAULT_TIME_LIMIT_MS;
  int i = 2;
  bool listPath = false;
  std::vector<std::string> fontFolders;
  for (; i + 1 < argc && strncmp(argv[i], "--", 2) == 0; i += 2) {
    if (strcmp(argv[i], "--path") == 0) {
      listPath = true;
      --i;
    } else if (strcmp(argv[i], "--ops") == 0)
      operations = strtoll(argv[i + 1], nullptr, 10);
    else if (strcmp(argv[i], "--ms") == 0)
      milliseconds = strtoll(argv[i + 1], nullptr, 10);
    else if (strcmp(argv[i], "--fonts") == 0)
      fontFolders.push_back(argv[i + 1]);
    else
      return usage();
  }
  bool text = i < argc && strcmp(argv[i], "-c") == 0;
  if (text) ++i;
  if (i + 1 != argc) return usage();

  std::string output;
  PS_Set_Output_Sink([](const char* t, size_t n, void* out) { static_cast<std::string*>(out)->append(t, n); },
                     &output);
  VM_Zone zone = VM_Create_Zone(int64_t{256} << 20);
  Environment* env = nullptr;
  PS_Init(&env, zone);
  if (!env) return 1;
  PS_Set_Limits(env, operations, milliseconds);
  for (const std::string& folder : fontFolders) PS_Allow_Font_Folder(env, folder);
  if (text) {
    PS_Item* file = PS_Create_File_Item(env, PS_String("-c"), PS_Make_Input_Stream(env, argv[i]));
    PS_Add_Ref(file);
    PS_Item* refused = PS_Push_And_Run(env, file);
    PS_Release_Item(env, &refused);
    PS_Release_Item(env, &file);
  } else {
    std::error_code error;
    std::string path = std::filesystem::absolute(argv[i], error).string();
    PS_Allow_Read_File(env, path);
    PS_Load_File(env, PS_String(path.c_str()));
  }
  std::string stack = PS_Oper_Stack_Syntax(env);
  if (listPath) {
    PS_GState* state = PS_Current_GState(env);
    stack += PS_Path_Listing(state ? state->Path : nullptr);
  }
  int status = PS_Limit_Reached(env) ? 3 : 0;
  PS_Release_Environment(&env);
  VM_Destroy_Zone(&zone);
  PS_Reset_Output_Sink();
  fwrite(stack.data(), 1, stack.size(), stdout);
  fwrite(output.data(), 1, output.size(), stdout);
  return status;
}

int eps(int argc, char** argv) {
  PS_EPS_Options options;
  int i = 2;
  for (; i + 1 < argc && strncmp(argv[i], "--", 2) == 0; i += 2) {
    if (strcmp(argv[i], "--ops") == 0)
      options.operations = strtoll(argv[i + 1], nullptr, 10);
    else if (strcmp(argv[i], "--ms") == 0)
      options.milliseconds = strtoll(argv[i + 1], nullptr, 10);
    else if (strcmp(argv[i], "--procsets") == 0)
      options.procsetFolders.push_back(argv[i + 1]);
    else
      return usage();
  }
  if (i + 1 != argc) return usage();
  constexpr int32_t capacity = PS_EPS_MAX_POINTS;
  std::vector<float> header(100), x(capacity), y(capacity);
  std::vector<int16_t> labels(capacity);
  int32_t status = PS_Convert_EPS(argv[i], header.data(), labels.data(), x.data(), y.data(), capacity, options);
  fflush(stdout);
  printf("status %d\n", status);
  printf("header");
  for (int k = 1; k <= 18; ++k) printf(" %g", static_cast<double>(header[static_cast<size_t>(k)]));
  printf("\n");
  auto count = static_cast<int32_t>(header[7]);
  if (status == PS_EPS_NO_MEMORY) count = 0;
  for (int32_t k = 0; k < count; ++k)
    printf("%d %.9g %.9g\n", labels[static_cast<size_t>(k)], static_cast<double>(x[static_cast<size_t>(k)]),
           static_cast<double>(y[static_cast<size_t>(k)]));
  return status == PS_EPS_OK ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "load") == 0) return load(argv[2]);
  if (argc >= 3 && strcmp(argv[1], "run") == 0) return run(argc, argv);
  if (argc >= 3 && strcmp(argv[1], "eps") == 0) return eps(argc, argv);
  return usage();
}
