// Runs the bytes, encrypted as a Type 1 charstring, in a small font whose
// Subrs hold the standard flex and hint-replacement routines and the same
// bytes again (Subrs 4), with glyphs A and acute for seac; small limits.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "postscript/context.h"
#include "postscript/dict.h"
#include "postscript/exec.h"
#include "postscript/filereader.h"
#include "postscript/fonts.h"

namespace {

// Embeds the input in a PostScript program as encrypted hex strings, lets the interpreter define
// and select the font, then fetches glyph g from the current font and runs it directly. Errors
// from the setup and the program are released, not reported. Each input gets its own zone and
// environment, while the output sink is installed once for the process.
std::string encryptedHex(const std::vector<uint8_t>& plain) {
  // Type 1 charstrings begin with lenIV bytes that decryption discards; the font sets no lenIV, so
  // the default of 4 applies.
  std::vector<uint8_t> bytes(4, 0);
  bytes.insert(bytes.end(), plain.begin(), plain.end());
  uint16_t r = 4330;
  std::string hex = "<";
  for (uint8_t b : bytes) {
    auto c = static_cast<uint8_t>(b ^ (r >> 8));
    // The key advances on the cipher byte, not the plain one. The first zero byte gives 4330 >> 8
    // = 16, hex 10; the key becomes 48945 and the second gives bf.
    r = static_cast<uint16_t>((c + r) * 52845u + 22719u);
    hex += "0123456789abcdef"[c >> 4];
    hex += "0123456789abcdef"[c & 15];
  }
  return hex + ">";
}

// Fills clear the path, as the import's callback does.
PS_Item* clearPath(Environment* env) {
  PS_Clear_Current_Path(env);
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    PS_Set_Output_Sink([](const char*, size_t, void*) {}, nullptr);
    return true;
  }();
  (void)quiet;
  if (size > 4096) return 0;
  std::vector<uint8_t> plain(data, data + size);
  VM_Zone zone = VM_Create_Zone(int64_t{16} << 20);
  Environment* env = nullptr;
  PS_Init(&env, zone);
  if (env) {
    PS_Set_Limits(env, 20000, 1000);
    PS_Item* error = PS_Set_User_Operator(env, PS_String("fill"), clearPath);
    PS_Release_Item(env, &error);
    // hsbw 0 500, moveto, lineto, closepath, endchar; and the flex and
    // hint-replacement subroutines.
    const std::vector<uint8_t> base = {139, 248, 136, 13, 139, 139, 21, 239, 139, 5, 9, 14};
    const std::vector<uint8_t> accent = {189, 248, 136, 13, 139, 139, 21, 239, 239, 5, 9, 14};
    // Charstrings call Subrs by index, so the input has to stay fifth to be number 4, where it can
    // call itself. seac finds A and acute by their StandardEncoding names.
    std::string text =
        "/F 10 dict dup begin /FontType 1 def /FontMatrix [0.001 0 0 0.001 0 0] def /Encoding .StandardEncoding def "
        "/FontBBox [0 0 0 0] def /Private 5 dict dup begin /OtherSubrs [{} {} {} {pop 3}] def /Subrs [" +
        encryptedHex({142, 139, 12, 16, 12, 17, 12, 17, 12, 33, 11}) + " " + encryptedHex({139, 140, 12, 16, 11}) +
        " " + encryptedHex({139, 141, 12, 16, 11}) + " " + encryptedHex({11}) + " " + encryptedHex(plain) +
        "] def end def /CharStrings 4 dict dup begin /A " + encryptedHex(base) + " def /acute " +
        encryptedHex(accent) + " def /g " + encryptedHex(plain) + " def end def end definefont setfont";
    PS_Item* file = PS_Create_File_Item(env, PS_String("font"), PS_Make_Input_Stream(env, text));
    if (file) {
      PS_Add_Ref(file);
      PS_Item* refused = PS_Push_And_Run(env, file);
      PS_Release_Item(env, &refused);
      PS_Release_Item(env, &file);
    }
    PS_GState* gs = PS_Current_GState(env);
    // Each lookup depends on the one before, so a missing font or entry leaves glyph null and the
    // run is skipped.
    PS_Item* charStrings = gs && gs->Font ? PS_Lookup_Dict(gs->Font, PS_String("CharStrings")) : nullptr;
    PS_Item* glyph = charStrings ? PS_Lookup_Dict(charStrings, PS_String("g")) : nullptr;
    if (glyph) {
      PS_Item* ignored = nullptr;
      PS_Run_Charstring(env, glyph, &ignored);
    }
    PS_Release_Item(env, &glyph);
    PS_Release_Item(env, &charStrings);
    PS_Reset_Environment(&env);
    PS_Release_Environment(&env);
  }
  // Goes last, since the environment was set up in this zone, and outside the block so that a null
  // env still gives it back.
  VM_Destroy_Zone(&zone);
  return 0;
}
