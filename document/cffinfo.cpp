// The CFF names and version entries read from the table bytes for the
// "FontInfo" stand-in node.
#include "document/cffinfo.h"

#include <cmath>

#include "nodes/validator.h"
#include "nodes/value.h"
#include "platform/cff/cffparse.h"

namespace {

// Standard strings end before SID 391; the version of a font is its own.
constexpr int kFirstCustomSid = 391;
// Operators of two bytes, 12 and a second one, are numbered as 1200 plus the second byte: ROS,
// which is 12 30, is 1230.
enum : int { OpVersion = 0, OpFontBBox = 5, OpRos = 1230, OpCidFontVersion = 1231, OpCidFontRevision = 1232 };
// Names and versions longer than this are cut for display.
constexpr uint64_t kMaxText = 1024;

// The index i must be below the index's count, which the callers check. The cut is made in bytes,
// and as Latin-1 has one byte per character it cannot split one.
QString indexText(const uint8_t* data, const cffparse::Index& index, uint32_t i) {
  uint64_t begin = 0, end = 0;
  cffparse::indexEntry(data, index, i, &begin, &end);
  if (end - begin > kMaxText) end = begin + kMaxText;
  return QString::fromLatin1(reinterpret_cast<const char*>(data + begin), qsizetype(end - begin));
}

// A DICT number as the nearest int, held inside the int range.
int32_t roundedInt(double v) {
  // Both tests are negated so that NaN, for which each comparison is false, ends here as
  // INT32_MIN. They must precede the cast, which is undefined for a double outside the int range.
  if (!(v > -2147483648.0)) return INT32_MIN;
  if (!(v < 2147483647.0)) return INT32_MAX;
  // Halves go up: 2.5 gives 3 and -2.5 gives -2.
  return int32_t(std::floor(v + 0.5));
}

}  // namespace

bool readCffFontInfo(const uint8_t* data, uint32_t length, CffFontInfoTexts* out) {
  if (!data || !out || length < 4) return false;
  // Byte 2 of the header is its size and thus the offset of the Name INDEX. The INDEXes follow
  // each other without gaps, so the end of one is the start of the next. Names and Top DICTs need
  // an entry, while the String INDEX may be empty.
  const uint64_t headerSize = data[2];
  cffparse::Index names, tops, strings;
  if (!cffparse::openIndex(data, length, headerSize, &names) || names.count == 0) return false;
  if (!cffparse::openIndex(data, length, names.end, &tops) || tops.count == 0) return false;
  if (!cffparse::openIndex(data, length, tops.end, &strings)) return false;
  uint64_t begin = 0, end = 0;
  cffparse::indexEntry(data, tops, 0, &begin, &end);
  CffFontInfoTexts texts;
  bool cidKeyed = false;
  int versionSid = -1;
  const bool walked = cffparse::walkDict(data, begin, end, [&](const cffparse::DictOp& d) {
    // An operator without operands is skipped, and returning true lets the walk go on.
    if (d.count < 1) return true;
    switch (d.op) {
      case OpVersion:
        versionSid = int(d.args[0]);
        break;
      case OpFontBBox:
        if (d.count < 4) break;
        texts.hasFontBBox = true;
        for (int i = 0; i < 4; ++i) texts.fontBBox[i] = roundedInt(d.args[i]);
        break;
      case OpRos:
        cidKeyed = true;
        break;
      case OpCidFontVersion:
        texts.hasCidFontVersion = true;
        texts.cidFontVersion = QString::number(d.args[0]);
        break;
      case OpCidFontRevision:
        texts.hasCidFontRevision = true;
        texts.cidFontRevision = QString::number(d.args[0]);
        break;
      default:
        break;
    }
    return true;
  });
  // The results were gathered in a local record, so a malformed DICT leaves the caller's record
  // untouched.
  if (!walked) return false;
  const QString name = indexText(data, names, 0);
  // Decided after the walk, because the field that gets the name depends on whether ROS occurred
  // anywhere in the DICT.
  if (cidKeyed) {
    texts.hasCidFontName = true;
    texts.cidFontName = name;
  } else {
    texts.hasFontName = true;
    texts.fontName = name;
  }
  // Custom strings are numbered after the standard ones: SID 391 is String INDEX entry 0 and SID
  // 400 is entry 9. A standard SID, or one past the INDEX, leaves the version absent.
  if (versionSid >= kFirstCustomSid && uint32_t(versionSid - kFirstCustomSid) < strings.count) {
    texts.hasVersion = true;
    texts.version = indexText(data, strings, uint32_t(versionSid - kFirstCustomSid));
  }
  *out = texts;
  return true;
}

QVYRffCffFontInfoNode::QVYRffCffFontInfoNode(QVYRffNode* parent, const CffFontInfoTexts& texts)
    : QVYRffNode(parent, "FontInfo", Readable), info(texts) {}

void QVYRffCffFontInfoNode::setTexts(const CffFontInfoTexts& texts) {
  info = texts;
  invalidateChildren();
}

void QVYRffCffFontInfoNode::updateChildren() {
  markChildrenStale();
  const std::pair<bool, std::pair<const char*, const QString*>> entries[] = {
      {info.hasFontName, {"FontName", &info.fontName}},
      {info.hasCidFontName, {"CIDFontName", &info.cidFontName}},
      {info.hasVersion, {"version", &info.version}},
      {info.hasCidFontVersion, {"CIDFontVersion", &info.cidFontVersion}},
      {info.hasCidFontRevision, {"CIDFontRevision", &info.cidFontRevision}},
  };
  for (const auto& [present, entry] : entries)
    if (present) setChildString(entry.first, *entry.second, Readable);
  if (info.hasFontBBox) {
    const char* const sides[4] = {"FontBBox.left", "FontBBox.bottom", "FontBBox.right", "FontBBox.top"};
    for (int i = 0; i < 4; ++i) setChildInteger(sides[i], QVYRValidator::Long, info.fontBBox[i], false, Readable);
  }
  deleteStaleChildren();
}

void keepCffFontInfo(QVYRffNode* cff, const uint8_t* data, uint32_t length) {
  CffFontInfoTexts texts;
  // Returning without keepChild leaves an existing child marked stale, so the running update of
  // the parent deletes it.
  if (!cff || !readCffFontInfo(data, length, &texts)) return;
  if (auto* kid = cff->child<QVYRffCffFontInfoNode>("FontInfo")) {
    kid->setTexts(texts);
    cff->keepChild(kid);
    return;
  }
  new QVYRffCffFontInfoNode(cff, texts);
}
