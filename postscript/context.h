// The interpreter context: start-up with its dictionaries, stacks and
// systemdict entries, the reset after a document and the release.
#pragma once

#include "postscript/item.h"

// Builds a ready context into the variable (null when no record can be
// had). Running the setup file is left to the caller until the execution
// loop exists.
void PS_Init(Environment** variable, VM_Zone zone = nullptr);
// Releases every reference the context holds, its strings and the record.
void PS_Release_Environment(Environment** variable);
// Back to the state after start-up, keeping the dictionaries and their
// contents.
void PS_Reset_Environment(Environment** variable);
PS_Item* PS_Function_setoffset(Environment* env);
