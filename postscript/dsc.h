// Document structuring comments: the "%%" lines the scanner hands over,
// the document's bounding box and the replacement of a producer's prolog
// by a procset file of our own.
#pragma once

#include "postscript/item.h"
#include "postscript/scanner.h"

// Key and name of a procset from the text behind the line's first colon
// (first blank without a colon): "Pathtools 1.1 0" gives the name
// Pathtools and the key Pathtools_1.1_0. The line is in Token_Buffer.
void PS_DSC_Procset_Name(Environment* env, PS_String& key, PS_String& name);
// As PS_DSC_Procset_Name after the resource type, true when that type is
// "procset"; other resources give empty key and name and false.
bool PS_DSC_Resource_Name(Environment* env, PS_String& key, PS_String& name);
// A procset the document announces or includes: runs the file registered
// under its name and records the key as loaded.
void PS_Load_Procset(Environment* env, const PS_String& key, const PS_String& name);
// A procset whose body follows in the document: a body already loaded or
// registered under its name is skipped to the end keyword.
void PS_Begin_Procset(Environment* env, const PS_String& key, const PS_String& name, int8_t* lookahead,
                      PS_Char_Source source, const char* endKeyword);
// Skips document text to the next "%" line holding the end keyword or
// "EndProlog", or to the end of the input.
void PS_DSC_Skip_To(Environment* env, int8_t* lookahead, PS_Char_Source source, const char* endKeyword);
// Runs a procset file: the name, completed against Setup_Directory, is
// looked for in the read policy's procset folders only (a name with a
// folder of its own must lie in one of them). Nothing runs otherwise.
void PS_Run_Procset_File(Environment* env, const PS_String& name);
