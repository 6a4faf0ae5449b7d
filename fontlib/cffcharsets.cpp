// The predefined charsets of the Compact Font Format: the standard strings
// by SID and the SID of each glyph index in ISOAdobe, Expert and Expert
// Subset, with lookups by glyph index and the membership test.
#include "fontlib/cffcharsets.h"

#include <cstring>

namespace {

// The standard strings, SID 0 (".notdef") to 390 ("Semibold").
const char* const kStandardStrings[391] = {
  ".notdef", "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand",
  "quoteright", "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period",
  "slash", "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "colon",
  "semicolon", "less", "equal", "greater", "question", "at", "A", "B", "C", "D", "E", "F", "G",
  "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
  "bracketleft", "backslash", "bracketright", "asciicircum", "underscore", "quoteleft", "a", "b",
  "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u",
  "v", "w", "x", "y", "z", "braceleft", "bar", "braceright", "asciitilde", "exclamdown", "cent",
  "sterling", "fraction", "yen", "florin", "section", "currency", "quotesingle", "quotedblleft",
  "guillemotleft", "guilsinglleft", "guilsinglright", "fi", "fl", "endash", "dagger", "daggerdbl",
  "periodcentered", "paragraph", "bullet", "quotesinglbase", "quotedblbase", "quotedblright",
  "guillemotright", "ellipsis", "perthousand", "questiondown", "grave", "acute", "circumflex",
  "tilde", "macron", "breve", "dotaccent", "dieresis", "ring", "cedilla", "hungarumlaut", "ogonek",
  "caron", "emdash", "AE", "ordfeminine", "Lslash", "Oslash", "OE", "ordmasculine", "ae",
  "dotlessi", "lslash", "oslash", "oe", "germandbls", "onesuperior", "logicalnot", "mu",
  "trademark", "Eth", "onehalf", "plusminus", "Thorn", "onequarter", "divide", "brokenbar",
  "degree", "thorn", "threequarters", "twosuperior", "registered", "minus", "eth", "multiply",
  "threesuperior", "copyright", "Aacute", "Acircumflex", "Adieresis", "Agrave", "Aring", "Atilde",
  "Ccedilla", "Eacute", "Ecircumflex", "Edieresis", "Egrave", "Iacute", "Icircumflex", "Idieresis",
  "Igrave", "Ntilde", "Oacute", "Ocircumflex", "Odieresis", "Ograve", "Otilde", "Scaron", "Uacute",
  "Ucircumflex", "Udieresis", "Ugrave", "Yacute", "Ydieresis", "Zcaron", "aacute", "acircumflex",
  "adieresis", "agrave", "aring", "atilde", "ccedilla", "eacute", "ecircumflex", "edieresis",
  "egrave", "iacute", "icircumflex", "idieresis", "igrave", "ntilde", "oacute", "ocircumflex",
  "odieresis", "ograve", "otilde", "scaron", "uacute", "ucircumflex", "udieresis", "ugrave",
  "yacute", "ydieresis", "zcaron", "exclamsmall", "Hungarumlautsmall", "dollaroldstyle",
  "dollarsuperior", "ampersandsmall", "Acutesmall", "parenleftsuperior", "parenrightsuperior",
  "twodotenleader", "onedotenleader", "zerooldstyle", "oneoldstyle", "twooldstyle",
  "threeoldstyle", "fouroldstyle", "fiveoldstyle", "sixoldstyle", "sevenoldstyle", "eightoldstyle",
  "nineoldstyle", "commasuperior", "threequartersemdash", "periodsuperior", "questionsmall",
  "asuperior", "bsuperior", "centsuperior", "dsuperior", "esuperior", "isuperior", "lsuperior",
  "msuperior", "nsuperior", "osuperior", "rsuperior", "ssuperior", "tsuperior", "ff", "ffi", "ffl",
  "parenleftinferior", "parenrightinferior", "Circumflexsmall", "hyphensuperior", "Gravesmall",
  "Asmall", "Bsmall", "Csmall", "Dsmall", "Esmall", "Fsmall", "Gsmall", "Hsmall", "Ismall",
  "Jsmall", "Ksmall", "Lsmall", "Msmall", "Nsmall", "Osmall", "Psmall", "Qsmall", "Rsmall",
  "Ssmall", "Tsmall", "Usmall", "Vsmall", "Wsmall", "Xsmall", "Ysmall", "Zsmall", "colonmonetary",
  "onefitted", "rupiah", "Tildesmall", "exclamdownsmall", "centoldstyle", "Lslashsmall",
  "Scaronsmall", "Zcaronsmall", "Dieresissmall", "Brevesmall", "Caronsmall", "Dotaccentsmall",
  "Macronsmall", "figuredash", "hypheninferior", "Ogoneksmall", "Ringsmall", "Cedillasmall",
  "questiondownsmall", "oneeighth", "threeeighths", "fiveeighths", "seveneighths", "onethird",
  "twothirds", "zerosuperior", "foursuperior", "fivesuperior", "sixsuperior", "sevensuperior",
  "eightsuperior", "ninesuperior", "zeroinferior", "oneinferior", "twoinferior", "threeinferior",
  "fourinferior", "fiveinferior", "sixinferior", "seveninferior", "eightinferior", "nineinferior",
  "centinferior", "dollarinferior", "periodinferior", "commainferior", "Agravesmall",
  "Aacutesmall", "Acircumflexsmall", "Atildesmall", "Adieresissmall", "Aringsmall", "AEsmall",
  "Ccedillasmall", "Egravesmall", "Eacutesmall", "Ecircumflexsmall", "Edieresissmall",
  "Igravesmall", "Iacutesmall", "Icircumflexsmall", "Idieresissmall", "Ethsmall", "Ntildesmall",
  "Ogravesmall", "Oacutesmall", "Ocircumflexsmall", "Otildesmall", "Odieresissmall", "OEsmall",
  "Oslashsmall", "Ugravesmall", "Uacutesmall", "Ucircumflexsmall", "Udieresissmall", "Yacutesmall",
  "Thornsmall", "Ydieresissmall", "001.000", "001.001", "001.002", "001.003", "Black", "Bold",
  "Book", "Light", "Medium", "Regular", "Roman", "Semibold",
};

// ISOAdobe is SIDs 0 to 228 in order: glyph index i has SID i.
constexpr uint16_t kIsoAdobeCount = 229;

// The position is the glyph index and the value is the SID. The values do not rise steadily,
// because glyphs shared with ISOAdobe keep their low SIDs: index 11 is SID 238, index 12 drops to
// 13 ("comma") and index 15 is 99 ("fraction"). The order is therefore data and must not be
// sorted.
const uint16_t kExpertSids[166] = {
  0, 1, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 13, 14, 15, 99, 239, 240, 241, 242, 243,
  244, 245, 246, 247, 248, 27, 28, 249, 250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 261,
  262, 263, 264, 265, 266, 109, 110, 267, 268, 269, 270, 271, 272, 273, 274, 275, 276, 277, 278,
  279, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289, 290, 291, 292, 293, 294, 295, 296, 297,
  298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316,
  317, 318, 158, 155, 163, 319, 320, 321, 322, 323, 324, 325, 326, 150, 164, 169, 327, 328, 329,
  330, 331, 332, 333, 334, 335, 336, 337, 338, 339, 340, 341, 342, 343, 344, 345, 346, 347, 348,
  349, 350, 351, 352, 353, 354, 355, 356, 357, 358, 359, 360, 361, 362, 363, 364, 365, 366, 367,
  368, 369, 370, 371, 372, 373, 374, 375, 376, 377, 378,
};

// This is a selection from the Expert glyphs, not a prefix of that table: index 2 is SID 231 here
// but 229 in Expert, so a glyph index means nothing without its charset. The stated size matters,
// since a dropped entry would still compile and leave a trailing 0, read as ".notdef".
const uint16_t kExpertSubsetSids[87] = {
  0, 1, 231, 232, 235, 236, 237, 238, 13, 14, 15, 99, 239, 240, 241, 242, 243, 244, 245, 246, 247,
  248, 27, 28, 249, 250, 251, 253, 254, 255, 256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 266,
  109, 110, 267, 268, 269, 270, 272, 300, 301, 302, 305, 314, 315, 158, 155, 163, 320, 321, 322,
  323, 324, 325, 326, 150, 164, 169, 327, 328, 329, 330, 331, 332, 333, 334, 335, 336, 337, 338,
  339, 340, 341, 342, 343, 344, 345, 346,
};

}  // namespace

uint16_t CffIsoAdobeCount() { return kIsoAdobeCount; }
// The size comes from the array itself, so the bound used by the name and SID lookups follows the
// table when its dimension changes.
uint16_t CffExpertCount() { return uint16_t(sizeof(kExpertSids) / sizeof(kExpertSids[0])); }
uint16_t CffExpertSubsetCount() { return uint16_t(sizeof(kExpertSubsetSids) / sizeof(kExpertSubsetSids[0])); }

// The glyph index serves directly as the SID, so 34 gives "A" and 228 gives "zcaron". Index 229
// gives null although a standard string 229 exists, because the charset ends before it.
const char* CffIsoAdobeName(uint16_t gid) { return gid < kIsoAdobeCount ? kStandardStrings[gid] : nullptr; }
// Two steps: glyph index to SID, then SID to string. Index 2 gives SID 229 and so "exclamsmall".
// Only the index needs a bound, as the largest SID in the table is 378, inside the 391 strings.
const char* CffExpertName(uint16_t gid) {
  return gid < CffExpertCount() ? kStandardStrings[kExpertSids[gid]] : nullptr;
}
// Works as CffExpertName does but through the subset table: index 2 gives SID 231 and so
// "dollaroldstyle".
const char* CffExpertSubsetName(uint16_t gid) {
  return gid < CffExpertSubsetCount() ? kStandardStrings[kExpertSubsetSids[gid]] : nullptr;
}

// Asks each charset for its name at gid and compares the text. Index 1 with "space" matches all
// three and gives 1 + 2 + 4 = 7; index 2 with "exclam" matches ISOAdobe alone and gives 1.
int CffStandardCharsetMembership(uint16_t gid, const char* name) {
  if (!name) return 0;
  const char* iso = CffIsoAdobeName(gid);
  const char* expert = CffExpertName(gid);
  const char* subset = CffExpertSubsetName(gid);
  int bits = 0;
  // A null name means that the charset does not reach gid, so it has to be ruled out before
  // strcmp. The three tests are independent because one name can sit at the same index in several
  // charsets.
  if (iso && std::strcmp(iso, name) == 0) bits |= CFF_CHARSET_ISOADOBE;
  if (expert && std::strcmp(expert, name) == 0) bits |= CFF_CHARSET_EXPERT;
  if (subset && std::strcmp(subset, name) == 0) bits |= CFF_CHARSET_EXPERT_SUBSET;
  // Keeps "reached but different" apart from "out of reach". Index 200 with a wrong name gives 8,
  // as ISOAdobe still reaches it; index 229 is past all three charsets and gives 0.
  if (bits == 0 && (iso || expert || subset)) return CFF_CHARSET_NONE_MATCHES;
  return bits;
}

// The literal bound has to stay equal to the size of kStandardStrings.
const char* CffStandardString(uint16_t sid) { return sid < 391 ? kStandardStrings[sid] : nullptr; }
// A result of 0 is ambiguous by itself: it is the SID of glyph 0 as well as the answer beyond the
// table. Callers that must tell them apart compare gid with CffExpertCount.
uint16_t CffExpertSid(uint16_t gid) { return gid < CffExpertCount() ? kExpertSids[gid] : 0; }
uint16_t CffExpertSubsetSid(uint16_t gid) { return gid < CffExpertSubsetCount() ? kExpertSubsetSids[gid] : 0; }

namespace {

// The assigned codes of the two predefined encodings as runs {first code,
// first SID, count}; every other code is ".notdef".
struct EncodingRun {
  // First character code of the run; the run covers codes from here up to, but not including, code
  // + count.
  uint8_t code;
  // SID of the first code, rising by one with each further code. It needs 16 bits, as the Expert
  // runs start at SIDs up to 347.
  uint16_t sid;
  uint8_t count;
};

// A run ends where either the codes or the SIDs stop being consecutive. {32, 1, 95} maps codes 32
// to 126 to SIDs 1 to 95; the next run starts at 161, so 127 to 160 stay unassigned.
const EncodingRun kStandardEncodingRuns[] = {
  {32, 1, 95},    {161, 96, 15}, {177, 111, 4}, {182, 115, 8},  {191, 123, 1}, {193, 124, 8},
  {202, 132, 2},  {205, 134, 4}, {225, 138, 1}, {227, 139, 1},  {232, 140, 4}, {241, 144, 1},
  {245, 145, 1},  {248, 146, 4},
};

// Adjacent codes are split into separate runs when their SIDs jump: 86 is SID 266, 87 and 88 are
// 109 and 110, and 89 resumes at 267.
const EncodingRun kExpertEncodingRuns[] = {
  {32, 1, 1},     {33, 229, 2},  {36, 231, 8},  {44, 13, 3},    {47, 99, 1},   {48, 239, 10},
  {58, 27, 2},    {60, 249, 4},  {65, 253, 5},  {73, 258, 1},   {76, 259, 4},  {82, 263, 3},
  {86, 266, 1},   {87, 109, 2},  {89, 267, 3},  {93, 270, 30},  {123, 300, 4}, {161, 304, 3},
  {166, 307, 5},  {172, 312, 1}, {175, 313, 1}, {178, 314, 2},  {182, 316, 3}, {188, 158, 1},
  {189, 155, 1},  {190, 163, 1}, {191, 319, 7}, {200, 326, 1},  {201, 150, 1}, {202, 164, 1},
  {203, 169, 1},  {204, 327, 20}, {224, 347, 32},
};

// The array is taken by reference so that N is deduced, which lets one scan serve both tables
// without a separate length or end marker.
template <size_t N>
uint16_t runSid(const EncodingRun (&runs)[N], uint32_t code) {
  // The offset into the run is added to its first SID: Standard code 65 lies in {32, 1, 95} and
  // gives 1 + 33 = 34, "A". The end is computed in 32 bits because the run {224, 347, 32} ends at
  // 256, which no 8-bit value can hold.
  for (const EncodingRun& r : runs)
    if (code >= r.code && code < uint32_t(r.code) + r.count) return uint16_t(r.sid + (code - r.code));
  return 0;
}

}  // namespace

// The code stays 32 bits wide down to the comparison, so 321 finds no run instead of being cut
// down to 65.
uint16_t CffStandardEncodingSid(uint32_t code) { return runSid(kStandardEncodingRuns, code); }
// The last run reaches the top of the byte range: code 255 gives 347 + 31 = 378, "Ydieresissmall".
uint16_t CffExpertEncodingSid(uint32_t code) { return runSid(kExpertEncodingRuns, code); }
