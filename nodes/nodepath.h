// Node paths: the path functions of the mix-in and the path members of the
// node (cached path, lookup, depth). The node lookup itself is declared with
// the node class; this header gathers what path users include.
#pragma once

#include "nodes/node.h"
#include "nodes/qvyrff.h"
