// Struct nodes: the shape of a record's node; the binding is the subclass's.
#include "nodes/struct.h"

QVYRffStruct::QVYRffStruct(QVYRffNode* parent, const char* name, int access) : QVYRffNode(parent, name, access) {}

QVYRffStruct::~QVYRffStruct() = default;
