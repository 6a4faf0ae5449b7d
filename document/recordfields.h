// The fields of a table record described once, as a table of name, value
// type, display, access and place in the record: struct nodes make their
// value children from it and move edited values back through it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nodes/node.h"

class QVYRffValue;

struct QVYRffField {
  const char* name;
  int type;       // QVYRValidator type code
  bool hex;       // shown in hexadecimal
  int access;     // 1 read only, 2 editable
  size_t offset;  // of the field in the record
  int width;      // bytes in the record: 1, 2, 4; 8 for dates; the length of a fixed string
};

#define QVYRFF_FIELD(Record, member, type, hex, access) \
  QVYRffField { #member, type, hex, access, offsetof(Record, member), int(sizeof(Record::member)) }

// Inside an update of node's children: one value child per field, in the
// order given, assigned from the record without notification.
void loadFields(QVYRffNode* node, const void* record, const QVYRffField* fields, size_t count);
// Moves every value child back into its field; a missing child is skipped.
void commitFields(QVYRffNode* node, void* record, const QVYRffField* fields, size_t count);
// Both for one field.
void loadField(QVYRffNode* node, const void* record, const QVYRffField& field);
void commitField(QVYRffNode* node, void* record, const QVYRffField& field);
