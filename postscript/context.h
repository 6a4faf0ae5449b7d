// The interpreter context: start-up with its dictionaries, stacks and
// systemdict entries and the setup file, the loading and running of whole
// files, the reset after a document and the release.
#pragma once

#include <string_view>

#include "postscript/item.h"

// Builds a ready context into the variable (null when no record can be
// had) and runs the setup file: the built-in one for an empty name or
// "PS_SETUP.PS" without defaults, else only a file named by absolute path.
// A setup file is never looked for in the working directory.
void PS_Init(Environment** variable, const PS_String& setupName, const PS_String& defaults, VM_Zone zone = nullptr);
inline void PS_Init(Environment** variable, VM_Zone zone = nullptr) {
  PS_Init(variable, PS_String(), PS_String(), zone);
}
// Opens a file and runs it to its end; a file that cannot be opened gives
// one "File not found" line and no PostScript error.
void PS_Load_File(Environment* env, const PS_String& name);
// Completes the name against Setup_Directory and runs the file with DSC
// processing off; the open error, or null.
PS_Item* PS_Run_File(Environment* env, const PS_String& name);
// The bytes of the built-in setup file.
std::string_view PS_Builtin_Setup();
// Releases every reference the context holds, its strings and the record.
void PS_Release_Environment(Environment** variable);
// Back to the state after start-up, keeping the dictionaries and their
// contents.
void PS_Reset_Environment(Environment** variable);
PS_Item* PS_Function_setoffset(Environment* env);
