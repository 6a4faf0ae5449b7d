// Painting and device operators. The interpreter draws nothing: painting
// ends the current path, image data is read and dropped so the rest of a
// document still runs, and the device operators reset the matrix. The EPS
// import replaces fill, eofill and stroke by its path converter.
#include "geometry/matrix.h"
#include "postscript/exec.h"
#include "postscript/opsupport.h"

using namespace psops;

PS_Item* PS_Function_erasepage(Environment*) { return nullptr; }

PS_Item* PS_Function_fill(Environment* env) { return PS_Function_newpath(env); }
PS_Item* PS_Function_eofill(Environment* env) { return PS_Function_newpath(env); }
PS_Item* PS_Function_stroke(Environment* env) { return PS_Function_newpath(env); }

namespace pspaint {

// image and imagemask: the data procedure runs once per row and whatever
// it delivers is dropped.
PS_Item* imageData(Environment* env, uint16_t third, const char* message) {
  if (PS_Item* error = PS_Check_Opers_5(env, PS_TYPE_ARRAY, PS_TYPE_ARRAY, third, PS_TYPE_INTEGER, PS_TYPE_INTEGER))
    return error;
  PS_Item* proc = PS_Pop_Oper_Stack(env);
  if (proc->attribute != PS_EXECUTABLE) {
    PS_Push_Oper_Stack(env, proc);
    PS_Release_Item(env, &proc);
    return PS_Error(env, "typecheck");
  }
  PS_Item* matrix = PS_Pop_Oper_Stack(env);
  PS_Item* bits = PS_Pop_Oper_Stack(env);
  PS_Item* height = PS_Pop_Oper_Stack(env);
  PS_Item* width = PS_Pop_Oper_Stack(env);
  PS_Printf("%s\n", message);
  for (int32_t row = 0; row < height->value.integer; ++row) {
    // A limit reached inside the procedure ends the rows as well.
    if (PS_Item* refused = PS_Push_And_Run(env, proc)) {
      PS_Release_Item(env, &refused);
      break;
    }
    if (env->Limit_Reached) break;
    if (PS_Stack_Count(env->Oper_Stack) > 0) {
      PS_Item* data = PS_Pop_Oper_Stack(env);
      PS_Release_Item(env, &data);
    }
  }
  for (PS_Item** item : {&proc, &matrix, &bits, &height, &width}) PS_Release_Item(env, item);
  return nullptr;
}

}  // namespace pspaint

PS_Item* PS_Op_image(Environment* env) {
  return pspaint::imageData(env, PS_TYPE_INTEGER, ">> PS_Op_image --> image-data ignored !!!");
}

PS_Item* PS_Op_imagemask(Environment* env) {
  return pspaint::imageData(env, PS_TYPE_BOOLEAN, ">>> PS_Op_imagemask --> imagemask-data ignored !!!");
}

PS_Item* PS_Function_library(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_STRING, PS_TYPE_STRING)) return error;
  PS_Item* second = PS_Pop_Oper_Stack(env);
  PS_Item* first = PS_Pop_Oper_Stack(env);
  if (PS_Item_Length(first) == 0 || PS_Item_Length(second) == 0) {
    PS_Push_Back(env, {first, second});
    return PS_Error(env, "rangecheck");
  }
  PS_Printf(">>> Postscript Sign ist NIL\n");
  PS_Release_Item(env, &first);
  PS_Release_Item(env, &second);
  return nullptr;
}

PS_Item* PS_Function_showpage(Environment* env) { return PS_Function_initgraphics(env); }

PS_Item* PS_Function_nulldevice(Environment* env) {
  PS_GState* gs = gstate(env);
  TGF_Mat3_Identity(gs->CTM);
  TGF_Mat3_Identity(gs->Inverse_CTM);
  return nullptr;
}
