// The autohinter's table of routines.
#include "hinting/install.h"

#include "hinting/pshints/pshintgen.h"
#include "hinting/stems/stemcore.h"
#include "hinting/truetype/hintlists.h"
#include "hinting/truetype/ttglyfencode.h"

// Fills the autohinter's routine table once, on first use, and passes its address to the outline
// library; the table is a function-local static, so that pointer stays valid after installation
// returns.
const HintKernel& hinting_kernel() {
  static const HintKernel k = [] {
    HintKernel t{};
    t.ttglyfencode = ttglyfencode_entry;
    t.lgestem1 = stem_kernel_lgestem1;
    t.insinsbe_stripped = insinsbe_stripped;
    t.AppInst = AppInst;
    t.reinstr = reinstr;
    t.pshintgen = pshintgen_entry;
    t.qqhintprepare = qqhintprepare;
    return t;
  }();
  return k;
}

void hinting_install() { set_hint_kernel(&hinting_kernel()); }
