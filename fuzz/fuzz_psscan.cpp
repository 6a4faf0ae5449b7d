// Scans the bytes as PostScript program text to the end, token by token,
// once with DSC comment processing on and once with it off.
#include <cstddef>
#include <cstdint>

#include "postscript/context.h"
#include "postscript/scanner.h"

namespace {

const uint8_t* input = nullptr;
size_t inputSize = 0, position = 0;

int8_t nextByte(Environment*) {
  if (position >= inputSize) return PS_END_OF_INPUT;
  return static_cast<int8_t>(input[position++]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Environment* env = [] {
    PS_Set_Output_Sink([](const char*, size_t, void*) {}, nullptr);
    Environment* e = nullptr;
    PS_Init(&e);
    return e;
  }();
  for (uint8_t dsc : {1, 0}) {
    env->DSC_Enabled = dsc;
    input = data;
    inputSize = size;
    position = 0;
    int8_t lookahead = nextByte(env);
    while (lookahead != PS_END_OF_INPUT) {
      PS_Item* token = nullptr;
      PS_Scan_Token(env, &lookahead, &token, nextByte);
      // Tokens nobody holds are freed; //name values stay with their
      // dictionary.
      if (token && token->refCount == 0) PS_Free_Item(env, &token);
    }
  }
  return 0;
}
