// The table of the autohinter's routines that the outline library calls.
#include "outline/hintkernel.h"

namespace {
HintKernel g_kernel{};
}

const HintKernel& hint_kernel() { return g_kernel; }

void set_hint_kernel(const HintKernel* kernel) { g_kernel = kernel ? *kernel : HintKernel{}; }
