// Value children of record fields, and value lookups by path.
#include "document/recordfields.h"

#include <cstring>

#include "document/tabnode.h"
#include "nodes/nodeutil.h"
#include "nodes/validator.h"
#include "nodes/value.h"

namespace {

// These types are sign-extended from one byte by fieldInt; a one-byte type not listed here reads
// as 0 to 255.
bool isSigned8(int type) { return type == QVYRValidator::Char || type == QVYRValidator::Char1; }

bool isSigned16(int type) {
  return type == QVYRValidator::Short || type == QVYRValidator::FWord || type == QVYRValidator::F2Dot14 ||
         type == QVYRValidator::Char2;
}

// The field as the 32-bit integer its value node holds.
int fieldInt(const uint8_t* at, const QVYRffField& f) {
  // The sign comes from the type, not the width: the bytes of 0xFFFE give -2 for an FWord and
  // 65534 for an unsigned 16-bit type. memcpy reads the field in host order at whatever alignment
  // the offset gives.
  switch (f.width) {
    case 1:
      return isSigned8(f.type) ? int(int8_t(*at)) : int(*at);
    case 2: {
      uint16_t v;
      std::memcpy(&v, at, 2);
      return isSigned16(f.type) ? int(int16_t(v)) : int(v);
    }
    default: {
      int32_t v;
      std::memcpy(&v, at, 4);
      return v;
    }
  }
}

}  // namespace

void loadField(QVYRffNode* node, const void* record, const QVYRffField& f) {
  const auto* at = static_cast<const uint8_t*>(record) + f.offset;
  // Fixed strings are taken first because their width is a length; fieldInt would read four bytes
  // of a longer one as a number.
  if (f.type == QVYRValidator::FixedString) {
    node->setChildBytes(f.name, uint(f.width), reinterpret_cast<const char*>(at), f.access);
  } else if (f.type == QVYRValidator::LongDateTime && f.width == 8) {
    uint64_t v;
    std::memcpy(&v, at, 8);
    node->setChildLong(f.name, qint64(v), f.hex, f.access);
  } else {
    node->setChildInteger(f.name, f.type, fieldInt(at, f), f.hex, f.access);
  }
}

void commitField(QVYRffNode* node, void* record, const QVYRffField& f) {
  auto* value = node->child<QVYRffValue>(f.name);
  // A child is missing when the node was never loaded; its field then keeps its value.
  if (!value) return;
  auto* at = static_cast<uint8_t*>(record) + f.offset;
  if (f.type == QVYRValidator::LongDateTime && f.width == 8) {
    // Dates need all 64 bits, so they bypass moveValue and are copied whole, as in loadField.
    const uint64_t v = uint64_t(value->longValue());
    std::memcpy(at, &v, 8);
  } else {
    QVYRff::moveValue(at, value, f.width);
  }
}

void loadFields(QVYRffNode* node, const void* record, const QVYRffField* fields, size_t count) {
  for (size_t i = 0; i < count; ++i) loadField(node, record, fields[i]);
}

void commitFields(QVYRffNode* node, void* record, const QVYRffField* fields, size_t count) {
  for (size_t i = 0; i < count; ++i) commitField(node, record, fields[i]);
}
