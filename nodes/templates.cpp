// The plain comparison of the mix-in; the creation templates are in the header.
#include "nodes/templates.h"

#include <cstring>

bool QVYRff::isEqual(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
