// The autohinter's table: stem recognition, and the stand-ins of the
// routines that are not built yet.
#include "hinting/install.h"

#include "hinting/standins.h"
#include "hinting/stems/stemcore.h"

const HintKernel& hinting_kernel() {
  static const HintKernel k = [] {
    HintKernel t = hinting_standin_kernel();
    t.lgestem1 = stem_kernel_lgestem1;
    return t;
  }();
  return k;
}

void hinting_install() { set_hint_kernel(&hinting_kernel()); }
