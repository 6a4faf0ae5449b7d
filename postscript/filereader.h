// The input file reader: whole files loaded once into a memory block of the
// context's zone (DOS EPS, PFB, resource forks of POST records or plain
// text), read a character or byte at a time, with Type 1 eexec decryption.
#pragma once

#include <cstdint>
#include <string>

#include "postscript/item.h"

enum PS_File_Format : int32_t { PS_FORMAT_PLAIN, PS_FORMAT_DOS_EPS, PS_FORMAT_PFB, PS_FORMAT_RESOURCE_FORK };
const char* PS_File_Format_Name(PS_File_Format format);

// The PostScript bytes of a file's contents, by the format its first six
// bytes tell; every length is checked against the data.
std::string PS_Extract_PostScript(const uint8_t* data, int64_t size, PS_File_Format* format);

// Loads a file into a new input stream of the context's zone; null when it
// cannot be read or the zone refuses its size.
PS_Input_Stream* PS_Load_Input_File(Environment* env, const std::string& path, PS_File_Format* format = nullptr);
// A stream over given bytes (tests and the fuzz targets).
PS_Input_Stream* PS_Make_Input_Stream(Environment* env, const std::string& bytes);
// A file item over a loaded stream (the item takes the stream).
PS_Item* PS_Create_File_Item(Environment* env, const PS_String& name, PS_Input_Stream* input);

// The next character: plain bytes mapped (tab to space, control bytes to
// 13), decrypted bytes in eexec mode; 4 at the end, which closes the file.
int8_t PS_Read_File_Char(Environment* env, PS_Item* file);
// The next raw (or decrypted) byte; false once the stream is exhausted.
bool PS_Read_File_Byte(PS_Item* file, uint8_t* byte);
void PS_Start_Eexec(PS_Item* file);
uint8_t T1FO_Decrypt_Byte(uint8_t cipher, uint16_t* key);
int PS_Hex_Pair_Value(char high, char low);

// File names: "/" alone separates directories. The directory keeps its
// trailing "/", the extension its dot.
void PS_Split_File_Name(const PS_String& path, PS_String& directory, PS_String& base, PS_String& extension);
// Completes a name part by part from the defaults and the working
// directory; returns true.
bool PS_Resolve_File_Name(PS_String& result, const PS_String& name, const PS_String& defaults);

// The read policy: a file, or every file below a folder, that opens may be
// read. Paths are made canonical when they are added.
void PS_Allow_Read_File(Environment* env, const std::string& path);
void PS_Allow_Read_Folder(Environment* env, const std::string& path);
// A folder of replacement procset files (dsc.h); its files run only as
// procsets named in Procset_Dict, not through file or run.
void PS_Allow_Procset_Folder(Environment* env, const std::string& path);
// The canonical path of a readable regular file the policy allows, or "".
std::string PS_Allowed_Read_Path(Environment* env, const std::string& path);

// Resolves the name against the defaults into *resolved; true only for a
// readable regular file the read policy allows (a refused existing path
// gives one "refused: <path>" line).
bool PS_File_Exists(Environment* env, PS_String& resolved, const PS_String& name, const PS_String& defaults);

// Opens a file for reading: the name is resolved against Current_File_Path,
// which becomes the resolved path; a name the policy refuses or that cannot
// be loaded gives "ioerror" and leaves Current_File_Path as it was.
PS_Item* PS_Open_File(Environment* env, PS_Item* name, PS_Item* access, PS_Item** file);
