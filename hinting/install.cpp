// The autohinter's table of routines.
#include "hinting/install.h"

#include "hinting/pshints/pshintgen.h"
#include "hinting/standins.h"
#include "hinting/truetype/hintlists.h"
#include "hinting/truetype/ttglyfencode.h"

const HintKernel& hinting_kernel() {
  static const HintKernel k = [] {
    HintKernel t = hinting_standin_kernel();
    t.insinsbe_stripped = insinsbe_stripped;
    t.AppInst = AppInst;
    t.reinstr = reinstr;
    t.qqhintprepare = qqhintprepare;
    t.pshintgen = pshintgen_entry;
    t.ttglyfencode = ttglyfencode_entry;
    return t;
  }();
  return k;
}

void hinting_install() { set_hint_kernel(&hinting_kernel()); }
