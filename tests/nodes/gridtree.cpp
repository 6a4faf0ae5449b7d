// The grid view tests' node tree, its classes run through moc and compiled
// once for all the test executables that use it.
#include "tests/nodes/gridtree.h"
