// Loading of input files by format and the character reader with eexec.
#include "postscript/filereader.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "postscript/error.h"

namespace {

// Turns files on disk into memory streams and delivers their characters to the scanner and the
// file operators. PS_Open_File resolves a name against the current file, asks the read policy for
// the canonical path, and loads that path; PS_Extract_PostScript strips the container around the
// program on the way. Reading then goes through nextByte, or through eexecByte while an encrypted
// section is active, and both share the position in the stream. The decryption key in the file
// data changes with each cipher byte, so the bytes must be consumed in order and without gaps.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }
uint32_t be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Copies the bytes into the zone, so the caller's buffer may go afterwards. The result is null
// when memory runs out, and then nothing stays allocated. An empty input gives a valid stream
// without a buffer.
PS_Input_Stream* newStream(Environment* env, const char* bytes, int64_t length) {
  PS_Input_Stream* stream = nullptr;
  PS_Get_Mem(env, sizeof(PS_Input_Stream), &stream);
  if (!stream) return nullptr;
  if (length > 0) {
    PS_Get_Mem(env, length, &stream->bytes);
    if (!stream->bytes) {
      PS_Free_Mem(env, sizeof(PS_Input_Stream), &stream);
      return nullptr;
    }
    memcpy(stream->bytes, bytes, length);
  }
  stream->length = length;
  stream->good = true;
  return stream;
}

// At the end good turns false and *byte keeps its old value.
bool nextByte(PS_Input_Stream* stream, uint8_t* byte) {
  if (!stream->good || stream->position >= stream->length) {
    stream->good = false;
    return false;
  }
  *byte = stream->bytes[stream->position++];
  return true;
}

// One cipher byte of the running eexec section, decrypted.
bool eexecByte(PS_File_Data* file, uint8_t* plain) {
  uint8_t cipher = 0;
  // A binary section spends one input byte per cipher byte, a hex section two digits with anything
  // between them skipped. A single digit at the end of the input counts as the end.
  if (file->eexecBinary) {
    if (!nextByte(file->input, &cipher)) return false;
  } else {
    char digits[2];
    for (char& digit : digits) {
      uint8_t c = 0;
      do {
        if (!nextByte(file->input, &c)) return false;
      } while (!isxdigit(c));
      digit = static_cast<char>(c);
    }
    cipher = static_cast<uint8_t>(PS_Hex_Pair_Value(digits[0], digits[1]));
  }
  *plain = T1FO_Decrypt_Byte(cipher, &file->eexecKey);
  return true;
}

}  // namespace

const char* PS_File_Format_Name(PS_File_Format format) {
  switch (format) {
    case PS_FORMAT_DOS_EPS:
      return "DOS EPS";
    case PS_FORMAT_PFB:
      return "PFB";
    case PS_FORMAT_RESOURCE_FORK:
      return "resource fork";
    default:
      return "plain";
  }
}

// Recognises the container by its first bytes and returns the program text inside, or the whole
// input when none matches. The order of the tests matters, since the last one looks at bytes 4 and
// 5, which mean something else in the other formats.
std::string PS_Extract_PostScript(const uint8_t* data, int64_t size, PS_File_Format* format) {
  std::string out;
  PS_File_Format kind = PS_FORMAT_PLAIN;
  const char* chars = reinterpret_cast<const char*>(data);
  // The tests below read up to byte 5, so shorter input is taken as plain.
  if (size < 6) {
    out.assign(chars, size > 0 ? size : 0);
  } else if (data[0] == 0xC5 && data[1] == 0xD0) {
    kind = PS_FORMAT_DOS_EPS;
    // The header gives the offset of the PostScript part at byte 4 and its length at byte 8, low
    // byte first. If the header is too short for the offset, the result is empty.
    int64_t offset = size >= 8 ? le32(data + 4) : size;
    int64_t length = size >= 12 ? le32(data + 8) : 0;
    // The length is cut to what the file holds: 1000 bytes with offset 30 and length 2000 give
    // 970.
    if (offset < size) out.assign(chars + offset, std::min(length, size - offset));
  } else if (data[0] == 0x80) {
    kind = PS_FORMAT_PFB;
    for (int64_t p = 0; p + 6 <= size;) {
      // A segment has a six-byte header: the mark, a type and a four-byte length. A length of 100
      // at p = 0 puts the next header at 106.
      int64_t length = le32(data + p + 2);
      // A segment that runs past the end is dropped whole and ends the walk. The same test stops a
      // damaged length from reading outside the data.
      if (p + 6 + length > size) break;
      out.append(chars + p + 6, length);
      p += 6 + length;
    }
  } else if (uint16_t t = data[4] | data[5] << 8; t == 0 || t == 1 || t == 2 || t == 5 || t == 256) {
    kind = PS_FORMAT_RESOURCE_FORK;
    for (int64_t p = 0; p + 6 <= size;) {
      // The length is stored high byte first, unlike in the PFB header.
      int64_t length = be32(data + p);
      uint16_t type = data[p + 4] | data[p + 5] << 8;
      if (type == 5) break;
      if (type == 1 || type == 2) {
        // The length includes the two type bytes: 102 stands for 100 bytes of text, and the next
        // record begins 106 bytes after this one.
        int64_t count = length >= 2 ? length - 2 : 0;
        if (p + 6 + count > size) break;
        out.append(chars + p + 6, count);
        p += 6 + count;
      } else if (type == 0 || type == 256) {
        // The walk only moves forward: a zero length steps over the header.
        p = length > 0 ? p + length : p + 6;
      } else {
        p += 6;
      }
    }
  } else {
    out.assign(chars, size);
  }
  if (format) *format = kind;
  return out;
}

PS_Input_Stream* PS_Load_Input_File(Environment* env, const std::string& path, PS_File_Format* format) {
  std::error_code error;
  // Folders and devices are turned away here. The error_code overloads report failure without
  // throwing.
  if (!std::filesystem::is_regular_file(path, error)) return nullptr;
  auto size = static_cast<int64_t>(std::filesystem::file_size(path, error));
  if (error) return nullptr;
  // The raw bytes count against the zone before anything is read.
  char* raw = nullptr;
  if (size > 0) {
    PS_Get_Mem(env, size, &raw);
    if (!raw) return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  // An empty file counts as read, although no buffer exists for it.
  bool read = in && (size == 0 || in.read(raw, size));
  PS_Input_Stream* stream = nullptr;
  if (read) {
    std::string bytes = PS_Extract_PostScript(reinterpret_cast<const uint8_t*>(raw), size, format);
    // The raw buffer goes before the stream is allocated, so the zone need not hold both at once.
    if (raw) PS_Free_Mem(env, size, &raw);
    stream = newStream(env, bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  // Still set when the read failed. After a good read this relies on PS_Free_Mem having cleared
  // the pointer.
  if (raw) PS_Free_Mem(env, size, &raw);
  return stream;
}

// The bytes are taken as they are, with no look at their format.
PS_Input_Stream* PS_Make_Input_Stream(Environment* env, const std::string& bytes) {
  return newStream(env, bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Takes over the input stream, even on failure, when it is freed here; the caller must not touch
// it after a null result. The new item carries no reference yet, so PS_Open_File adds one.
PS_Item* PS_Create_File_Item(Environment* env, const PS_String& name, PS_Input_Stream* input) {
  PS_Item* item = nullptr;
  PS_Get_Mem(env, sizeof(PS_Item), &item);
  PS_File_Data* data = nullptr;
  if (item) PS_Get_Mem(env, sizeof(PS_File_Data), &data);
  if (!data) {
    if (item) PS_Free_Mem(env, sizeof(PS_Item), &item);
    if (input) {
      if (input->length > 0) PS_Free_Mem(env, input->length, &input->bytes);
      PS_Free_Mem(env, sizeof(PS_Input_Stream), &input);
    }
    return nullptr;
  }
  // The memory is raw, so the strings must be constructed in place before anything assigns to
  // them.
  new (&data->fileName) PS_String(name, PS_Zone(env));
  new (&data->access) PS_String("r", PS_Zone(env));
  // Keeps the path that was current before this file, which is why PS_Open_File creates the item
  // before it changes Current_File_Path.
  new (&data->savedPath) PS_String(env ? env->Current_File_Path : PS_String(), PS_Zone(env));
  data->input = input;
  item->type = PS_TYPE_FILE;
  item->value.file = data;
  return item;
}

// Returns 4 for the end of the input and for an item without a stream. Reaching the end also
// closes the file.
int8_t PS_Read_File_Char(Environment* env, PS_Item* item) {
  if (!item || item->type != PS_TYPE_FILE || !item->value.file || !item->value.file->input) return 4;
  PS_File_Data* file = item->value.file;
  uint8_t byte = 0;
  bool good = file->eexecActive ? eexecByte(file, &byte) : nextByte(file->input, &byte);
  if (!good) {
    PS_Item* error = PS_Close_File(env, item);
    PS_Release_Item(env, &error);
    return 4;
  }
  // In plain mode a tab becomes a blank and other control bytes become a line end. A byte 4 in the
  // text thus turns into 13 and cannot pass for the end. Decrypted bytes are left unchanged.
  if (!file->eexecActive) {
    if (byte == 9)
      byte = 32;
    else if (byte < 32 || byte == 127 || byte == 128)
      byte = 13;
  }
  return static_cast<int8_t>(byte);
}

// Reports the end apart from the value, so all 256 byte values can be told from it. It neither
// maps characters nor closes the file.
bool PS_Read_File_Byte(PS_Item* item, uint8_t* byte) {
  if (!item || item->type != PS_TYPE_FILE || !item->value.file || !item->value.file->input) return false;
  PS_File_Data* file = item->value.file;
  return file->eexecActive ? eexecByte(file, byte) : nextByte(file->input, byte);
}

void PS_Start_Eexec(PS_Item* item) {
  if (!item || item->type != PS_TYPE_FILE || !item->value.file) return;
  PS_File_Data* file = item->value.file;
  uint8_t lead[4];
  int got = 0;
  while (got < 4) {
    uint8_t byte = 0;
    if (!PS_Read_File_Byte(item, &byte)) return;
    // Tabs and line ends after the eexec operator are skipped before the first byte alone; later
    // ones may be cipher bytes and have to count.
    if (got == 0 && (byte == 9 || byte == 10 || byte == 13)) continue;
    lead[got++] = byte;
  }
  // The starting key that the Type 1 font format defines for eexec.
  file->eexecKey = 55665;
  // Four hex digits in a row mean a hex section; a single other byte means binary.
  bool hex = isxdigit(lead[0]) && isxdigit(lead[1]) && isxdigit(lead[2]) && isxdigit(lead[3]);
  if (hex) {
    // An eexec section opens with four random bytes. The four digits make up two of them, and they
    // are decrypted just to move the key on.
    T1FO_Decrypt_Byte(static_cast<uint8_t>(PS_Hex_Pair_Value(lead[0], lead[1])), &file->eexecKey);
    T1FO_Decrypt_Byte(static_cast<uint8_t>(PS_Hex_Pair_Value(lead[2], lead[3])), &file->eexecKey);
    file->eexecBinary = 0;
    // Must be set before the next two reads, so that they take the remaining random bytes through
    // the cipher.
    file->eexecActive = 1;
    uint8_t dropped = 0;
    PS_Read_File_Byte(item, &dropped);
    PS_Read_File_Byte(item, &dropped);
  } else {
    file->eexecActive = 1;
    file->eexecBinary = 1;
    // In a binary section the four bytes read are the random ones, so the key is ready for the
    // first real byte.
    for (uint8_t byte : lead) T1FO_Decrypt_Byte(byte, &file->eexecKey);
  }
}

// The high byte of the key masks the cipher byte, and the next key is computed from the cipher
// byte, not the plain one. With key 55665 (0xD971) and cipher 0xD9 the result is 0 and the key
// becomes 54849. The product fits 32 unsigned bits before it is cut to 16.
uint8_t T1FO_Decrypt_Byte(uint8_t cipher, uint16_t* key) {
  auto plain = static_cast<uint8_t>(cipher ^ (*key >> 8));
  *key = static_cast<uint16_t>((cipher + *key) * 52845u + 22719u);
  return plain;
}

int PS_Hex_Pair_Value(char high, char low) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // A character that is no digit counts as 0; the callers test with isxdigit beforehand.
    return 0;
  };
  return digit(high) * 16 + digit(low);
}

// The three parts joined give a path again: the directory keeps its final slash and the extension
// its dot. "/a/b.ps" splits into "/a/", "b" and ".ps".
void PS_Split_File_Name(const PS_String& path, PS_String& directory, PS_String& base, PS_String& extension) {
  const char* text = path.Text() ? path.Text() : "";
  int32_t length = path.Length();
  int32_t dot = -1, separator = -1;
  for (int32_t i = length - 1; i >= 0; --i) {
    if (text[i] == '/') {
      separator = i;
      // Stopping at the last slash keeps a dot in a folder name from being taken for an extension.
      break;
    }
    if (text[i] == '.' && dot < 0) dot = i;
  }
  int32_t fileEnd = dot >= 0 ? dot : length;
  // Copy counts from 1: in "/a/b.ps" the dot has index 4, so the copy starts at 5 and takes 7 - 4
  // = 3 characters.
  extension = dot >= 0 ? PS_String(path.Copy(dot + 1, length - dot), extension.Zone()) : PS_String("");
  base = path.Copy(separator + 2, fileEnd - separator - 1);
  directory = separator > 0 ? path.Copy(1, separator) + "/" : PS_String("");
}

bool PS_Resolve_File_Name(PS_String& result, const PS_String& name, const PS_String& defaults) {
  std::error_code error;
  std::string cwd = std::filesystem::current_path(error).string();
  PS_String directory((cwd + "/").c_str()), base, extension;
  // Later sources override earlier ones part by part, so the order matters: defaults "/a/b.ps" and
  // name "c" give "/a/c.ps". Parts that neither supplies come from the working directory or stay
  // empty.
  for (const PS_String* source : {&defaults, &name}) {
    if (source->IsEmpty()) continue;
    PS_String d, b, e;
    PS_Split_File_Name(*source, d, b, e);
    if (!d.IsEmpty()) directory = d;
    if (!b.IsEmpty()) base = b;
    if (!e.IsEmpty()) extension = e;
  }
  result = directory + base + extension;
  return true;
}

namespace {

// Follows links and removes "..", which needs an existing path; for a missing one the result is
// empty.
std::string canonical(const std::string& path) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::canonical(path, error);
  return error ? std::string() : resolved.string();
}

}  // namespace

void PS_Allow_Read_File(Environment* env, const std::string& path) {
  std::string resolved = canonical(path);
  // A path that does not exist at this moment is not recorded, and the caller is not told.
  if (!resolved.empty()) env->Read_Policy.files.push_back(resolved);
}

void PS_Allow_Read_Folder(Environment* env, const std::string& path) {
  std::string resolved = canonical(path);
  if (!resolved.empty()) env->Read_Policy.folders.push_back(resolved);
}

void PS_Allow_Procset_Folder(Environment* env, const std::string& path) {
  std::string resolved = canonical(path);
  // Procset folders have a list of their own, which PS_Allowed_Read_Path does not consult.
  if (!resolved.empty()) env->Read_Policy.procsets.push_back(resolved);
}

std::string PS_Allowed_Read_Path(Environment* env, const std::string& path) {
  // Compare the canonical form: a link inside an allowed folder is judged by where it leads.
  // Callers open the returned path and not the one they passed.
  std::string resolved = canonical(path);
  std::error_code error;
  if (resolved.empty() || !std::filesystem::is_regular_file(resolved, error)) return {};
  for (const std::string& file : env->Read_Policy.files)
    if (file == resolved) return resolved;
  for (const std::string& folder : env->Read_Policy.folders) {
    // The final slash makes the prefix end at a folder name: "/data" admits "/data/x/y.ps" but not
    // "/database/y.ps".
    std::string prefix = folder.back() == '/' ? folder : folder + "/";
    if (resolved.compare(0, prefix.size(), prefix) == 0) return resolved;
  }
  return {};
}

bool PS_File_Exists(Environment* env, PS_String& resolved, const PS_String& name, const PS_String& defaults) {
  PS_Resolve_File_Name(resolved, name, defaults);
  std::string path(resolved.Text() ? resolved.Text() : "", resolved.Length());
  std::string allowed = PS_Allowed_Read_Path(env, path);
  std::error_code error;
  if (allowed.empty()) {
    // The notice appears when something lies at the path but may not be read; a name that leads
    // nowhere fails silently.
    if (std::filesystem::exists(path, error)) PS_Printf("refused: %s\n", path.c_str());
    return false;
  }
  // The trial open also catches files that the policy admits but the system will not let the
  // process read.
  std::ifstream test(allowed, std::ios::binary);
  return test.good();
}

PS_Item* PS_Open_File(Environment* env, PS_Item* name, PS_Item* access, PS_Item** out) {
  *out = nullptr;
  PS_String nameText = PS_String_Value(name);
  PS_Item* file = PS_Create_File_Item(env, nameText, nullptr);
  if (!file) return PS_Error(env, "ioerror");
  if (access && access->type == PS_TYPE_STRING) file->value.file->access = PS_String_Value(access);
  PS_Add_Ref(file);
  PS_String resolved;
  PS_Resolve_File_Name(resolved, nameText, env->Current_File_Path);
  // From here on, names in the opened file resolve against its own folder.
  env->Current_File_Path = resolved;
  std::string path(resolved.Text() ? resolved.Text() : "", resolved.Length());
  std::string allowed = PS_Allowed_Read_Path(env, path);
  std::error_code error;
  if (allowed.empty() && std::filesystem::exists(path, error)) PS_Printf("refused: %s\n", path.c_str());
  if (!allowed.empty()) file->value.file->input = PS_Load_Input_File(env, allowed);
  if (!file->value.file->input) {
    // Gives up the sole reference, so the half-built item goes with it; on success that reference
    // passes to the caller in *out.
    PS_Release_Item(env, &file);
    return PS_Error(env, "ioerror");
  }
  *out = file;
  return nullptr;
}
