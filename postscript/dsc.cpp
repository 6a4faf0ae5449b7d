// Document structuring comments: keyword dispatch of "%%" lines, the
// bounding box, procset names and the loading or skipping of procsets.
#include "postscript/dsc.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "postscript/context.h"
#include "postscript/dict.h"
#include "postscript/filereader.h"

namespace psdsc {

// The view points into Token_Buffer, so it must not be used after the next setBuffer or any other
// change to that buffer.
std::string_view bufferText(const Environment* env) {
  const PS_String& b = env->Token_Buffer;
  return b.Text() ? std::string_view(b.Text(), b.Length()) : std::string_view();
}

void setBuffer(Environment* env, const std::string& text) {
  // Append adds to what is there, so the old text has to be cleared first.
  env->Token_Buffer = "";
  env->Token_Buffer.Append(text.data(), static_cast<int64_t>(text.size()));
}

// Collects characters from the current one up to the line end or the end
// of the input, cut at the engine string limit.
std::string collectLine(Environment* env, int8_t* lookahead, PS_Char_Source source, std::string line) {
  int8_t c = *lookahead;
  while (c != 13 && c != 10 && c != PS_END_OF_INPUT) {
    // Characters past the limit are dropped but still read, so the source ends up at the line end
    // however long the line is.
    if (line.size() < PS_String::MaxLength) line += static_cast<char>(c);
    c = source(env);
  }
  *lookahead = c;
  return line;
}

std::string_view trimBlanks(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// The trimmed text behind the first colon, or the first blank without one.
std::string_view afterKeyword(std::string_view line) {
  // A colon wins even when a blank comes earlier. A continuation such as "%%+ procset Pathtools
  // 1.1 0" has no colon, so the first blank is taken and "procset Pathtools 1.1 0" remains.
  size_t at = line.find(':');
  if (at == std::string_view::npos) at = line.find(' ');
  if (at == std::string_view::npos) return {};
  return trimBlanks(line.substr(at + 1));
}

// A text without blanks gives the same key and name, which ends the two-step searches in
// PS_Load_Procset and PS_Begin_Procset after one round.
void nameAndKey(std::string_view t, PS_String& key, PS_String& name) {
  std::string keyText(t);
  for (char& c : keyText)
    if (c == ' ') c = '_';
  size_t blank = t.find(' ');
  std::string nameText(blank == std::string_view::npos ? t : t.substr(0, blank));
  key = keyText.c_str();
  name = nameText.c_str();
}

// "%f %f %f %f" without the locale: false unless four finite numbers read.
bool readBox(std::string_view t, float box[4]) {
  for (int i = 0; i < 4; ++i) {
    while (!t.empty() && (t.front() == ' ' || (t.front() >= 9 && t.front() <= 13))) t.remove_prefix(1);
    // std::from_chars skips neither leading white space nor a plus sign, so both are removed by
    // hand.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    float value = 0;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
    // "inf" and "nan" are read as numbers by std::from_chars, so the finite test is what rejects
    // them. The box may be partly written by then; the caller uses it on true alone.
    if (error != std::errc() || !std::isfinite(value)) return false;
    box[i] = value;
    t.remove_prefix(static_cast<size_t>(end - t.data()));
  }
  return true;
}

bool holds(Environment* env, PS_Item* dict, const PS_String& key, PS_String* value = nullptr) {
  PS_Item* item = key.IsEmpty() ? nullptr : PS_Lookup_Dict(dict, key);
  if (!item) return false;
  // The text has to be fetched before the release below, which may free the item.
  if (value) *value = PS_String_Value(item);
  PS_Release_Item(env, &item);
  return true;
}

void markLoaded(Environment* env, const PS_String& key) {
  if (key.IsEmpty()) return;
  PS_Item* loaded = PS_Create_String_Item(env, PS_String("Loaded"));
  // The new item needs a reference of its own across the put, so that the release at the end frees
  // it if the dictionary did not take it.
  PS_Add_Ref(loaded);
  PS_Item* error = loaded ? PS_Put_Dict_Name(env, env->Procset_Loaded_Dict, key, loaded) : nullptr;
  PS_Release_Item(env, &error);
  PS_Release_Item(env, &loaded);
}

bool under(const std::string& path, const std::string& folder) {
  // The closing slash keeps a folder from matching its longer neighbours: "/lib/ps" must not
  // accept "/lib/psx/a".
  std::string prefix = folder.back() == '/' ? folder : folder + "/";
  return path.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace psdsc

using namespace psdsc;

void PS_DSC_Comment(Environment* env, int8_t* lookahead, PS_Char_Source source) {
  std::string line = collectLine(env, lookahead, source, "%");
  // The procset and resource name functions read the line from Token_Buffer, not from a parameter,
  // so it must be filled before the dispatch.
  setBuffer(env, line);
  auto has = [&](const char* keyword) { return line.find(keyword) != std::string::npos; };
  PS_String key, name;
  // Keywords are searched anywhere in the line and the first branch that matches wins. This empty
  // branch therefore has to stay first: a title that mentions "BoundingBox:" or "BeginProcSet"
  // would otherwise be acted on.
  if (has("Creator:") || has("For:") || has("Title:") || has("CreationDate:")) {
  } else if (has("BoundingBox:")) {
    // Fewer than four numbers, as in "(atend)", leave the box as it was.
    float box[4];
    size_t colon = line.find(':');
    if (readBox(std::string_view(line).substr(colon + 1), box)) {
      // The comment gives left, bottom, right, top, while the array keeps left, right, bottom,
      // top: "0 10 612 792" is stored as 0, 612, 10, 792.
      env->Document_BBox[0] = box[0];
      env->Document_BBox[2] = box[1];
      env->Document_BBox[1] = box[2];
      env->Document_BBox[3] = box[3];
    }
  } else if (has("BeginProcSet")) {
    PS_DSC_Procset_Name(env, key, name);
    PS_Begin_Procset(env, key, name, lookahead, source, "EndProcSet");
  } else if (has("DocumentProcSets")) {
    PS_DSC_Procset_Name(env, key, name);
    PS_Load_Procset(env, key, name);
  } else if (has("DocumentNeededResources") || has("DocumentSuppliedResources") || has("+")) {
    // The "+" test catches continuation lines but also any other line with a plus sign that got
    // this far; the check for the type "procset" then sorts out the rest.
    if (PS_DSC_Resource_Name(env, key, name)) PS_Load_Procset(env, key, name);
  } else if (has("BeginResource")) {
    if (PS_DSC_Resource_Name(env, key, name)) PS_Begin_Procset(env, key, name, lookahead, source, "EndResource");
  } else if (has("IncludeResource")) {
    if (PS_DSC_Resource_Name(env, key, name)) PS_Load_Procset(env, key, name);
  }
  env->Token_Buffer = "";
}

void PS_DSC_Procset_Name(Environment* env, PS_String& key, PS_String& name) {
  nameAndKey(afterKeyword(bufferText(env)), key, name);
}

bool PS_DSC_Resource_Name(Environment* env, PS_String& key, PS_String& name) {
  std::string_view t = afterKeyword(bufferText(env));
  size_t blank = t.find(' ');
  if (blank != std::string_view::npos && trimBlanks(t.substr(0, blank)) == "procset") {
    nameAndKey(trimBlanks(t.substr(blank + 1)), key, name);
    return true;
  }
  key = "";
  name = "";
  return false;
}

void PS_Load_Procset(Environment* env, const PS_String& key, const PS_String& name) {
  // Searched first under the full key, then under the bare name; the round in which q equals name
  // is the last.
  PS_String q = key;
  for (;;) {
    if (holds(env, env->Procset_Loaded_Dict, q)) return;
    PS_String file;
    if (holds(env, env->Procset_Dict, q, &file)) {
      // Registered under the full key: recorded only; under the name: run.
      if (q == name) PS_Run_Procset_File(env, file);
      // The full key is recorded even when the bare name matched, so the same version announced
      // again ends at the first test.
      markLoaded(env, key);
      return;
    }
    if (q == name) return;
    q = name;
  }
}

void PS_Begin_Procset(Environment* env, const PS_String& key, const PS_String& name, int8_t* lookahead,
                      PS_Char_Source source, const char* endKeyword) {
  // If neither key nor name is known, lookahead is left alone and the body in the document is
  // interpreted as it stands.
  PS_String q = key;
  for (;;) {
    if (holds(env, env->Procset_Loaded_Dict, q)) {
      PS_DSC_Skip_To(env, lookahead, source, endKeyword);
      return;
    }
    PS_String file;
    if (holds(env, env->Procset_Dict, q, &file)) {
      // A file registered under the name replaces the body; one under the
      // full key runs before it.
      if (q == name) PS_DSC_Skip_To(env, lookahead, source, endKeyword);
      // Runs after any skip, so the scanner already stands behind the replaced body. Without a
      // skip, the body is interpreted after this returns and can build on the file's definitions.
      PS_Run_Procset_File(env, file);
      markLoaded(env, key);
      return;
    }
    if (q == name) return;
    q = name;
  }
}

void PS_DSC_Skip_To(Environment* env, int8_t* lookahead, PS_Char_Source source, const char* endKeyword) {
  // Text is examined from each "%" to its line end, also when the "%" is in mid-line. The line
  // that ends the skip is consumed up to its line end character, which is left in lookahead, and
  // its text stays in Token_Buffer.
  int8_t c = *lookahead;
  for (;;) {
    while (c != '%' && c != PS_END_OF_INPUT) c = source(env);
    std::string line = collectLine(env, &c, source, "");
    setBuffer(env, line);
    if (c == PS_END_OF_INPUT || line.find(endKeyword) != std::string::npos ||
        line.find("EndProlog") != std::string::npos)
      break;
  }
  *lookahead = c;
}

void PS_Run_Procset_File(Environment* env, const PS_String& name) {
  if (name.IsEmpty()) return;
  PS_String path;
  PS_Resolve_File_Name(path, name, env->Setup_Directory);
  std::string full(path.Text() ? path.Text() : "", path.Length());
  std::string nameText(name.Text(), name.Length());
  std::vector<std::string> candidates;
  // Decided on the name as given, not on the completed path. A bare name keeps just the last
  // component of that path and is tried in each procset folder in turn.
  if (nameText.find('/') != std::string::npos) {
    candidates.push_back(full);
  } else {
    std::string file = std::filesystem::path(full).filename().string();
    for (const std::string& folder : env->Read_Policy.procsets) candidates.push_back(folder + "/" + file);
  }
  for (const std::string& candidate : candidates) {
    std::error_code error;
    // Resolves links and ".." before the folder test, so a path that leads out of the folders is
    // judged by where it really ends. A missing file gives an error and the next candidate is
    // tried.
    std::filesystem::path resolved = std::filesystem::canonical(candidate, error);
    if (error || !std::filesystem::is_regular_file(resolved, error)) continue;
    std::string canonicalPath = resolved.string();
    bool inside = false;
    for (const std::string& folder : env->Read_Policy.procsets) inside = inside || under(canonicalPath, folder);
    if (!inside) continue;
    // The file may be read for this run alone.
    size_t before = env->Read_Policy.files.size();
    env->Read_Policy.files.push_back(canonicalPath);
    PS_Item* refused = PS_Run_File(env, PS_String(canonicalPath.c_str()));
    // Cuts the list back to its old length, which drops this file and anything appended after it
    // during the run.
    env->Read_Policy.files.resize(before);
    PS_Release_Item(env, &refused);
    // The first candidate that passes the tests ends the search, even if its run returned an
    // error.
    return;
  }
}
