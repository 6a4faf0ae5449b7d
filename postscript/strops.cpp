// String operators: string, search, anchorsearch and token.
#include "postscript/arrays.h"
#include "postscript/error.h"
#include "postscript/filereader.h"
#include "postscript/operators.h"
#include "postscript/opsupport.h"
#include "postscript/routines.h"
#include "postscript/scanner.h"

using namespace psops;

namespace {

PS_Item* pushText(Environment* env, const PS_String& text) {
  return PS_Push_Result(env, PS_Create_String_Item(env, text));
}

// Shared body of search and anchorsearch. A match leaves the text after it, the match, the text
// before it (search only) and true; otherwise the string comes back under false.
PS_Item* searchText(Environment* env, bool anchored) {
  if (PS_Item* error = PS_Check_Opers_2(env, PS_TYPE_STRING, PS_TYPE_STRING)) return error;
  PS_Item* seek = PS_Pop_Oper_Stack(env);
  PS_Item* string = PS_Pop_Oper_Stack(env);
  if (!readable(seek) || !readable(string)) {
    PS_Push_Back(env, {string, seek});
    return PS_Error(env, "invalidaccess");
  }
  // The texts are taken out first because both items are released before the results are built.
  PS_String s = PS_String_Value(string), k = PS_String_Value(seek);
  int32_t p = s.Find(k);
  PS_Release_Item(env, &string);
  PS_Release_Item(env, &seek);
  PS_Item* error = nullptr;
  // Find counts positions from 1 and gives 0 for no match. The anchored form accepts position 1
  // alone, so a match further on counts as none.
  if (p == 0 || (anchored && p != 1)) {
    if (!(error = pushText(env, s))) error = PS_Push_Result(env, PS_Create_Boolean_Item(env, false));
    return error;
  }
  // For (abbc) and (bb), p is 2 and after is 4; the rest has 4 - 4 + 1 = 1 character, "c", and the
  // part before the match has p - 1 = 1, "a".
  int32_t after = p + static_cast<int32_t>(k.Length());
  error = pushText(env, s.Copy(after, static_cast<int32_t>(s.Length()) - after + 1));
  if (!error) error = pushText(env, k);
  if (!error && !anchored) error = pushText(env, s.Copy(1, p - 1));
  if (!error) error = PS_Push_Result(env, PS_Create_Boolean_Item(env, true));
  return error;
}

// The characters token scans: the string's text, or the file's bytes.
struct TokenSource {
  const uint8_t* text = nullptr;
  int32_t length = 0;
  // Index of the next byte to read; length + 1 once the end has been delivered.
  int32_t position = 0;
  // When set, characters come from this file and the string fields are not used. It holds no
  // reference; PS_Function_token keeps the item alive during the scan.
  PS_Item* file = nullptr;
};
// A PS_Char_Source receives only the environment, so the place to read from has to be kept outside
// the call. PS_Function_token sets it up and puts the earlier value back.
thread_local TokenSource tokenSource;

int8_t readTokenChar(Environment* env) {
  TokenSource& s = tokenSource;
  if (s.file) return PS_Read_File_Char(env, s.file);
  if (s.position >= s.length) {
    // One past the length, so that position - 1 in PS_Function_token comes out as the full length
    // and nothing is left over.
    s.position = s.length + 1;
    return PS_END_OF_INPUT;
  }
  auto c = static_cast<int8_t>(s.text[s.position++]);
  // A byte 4 inside the string would pass for the end of the input and cut the scan short, so it
  // is delivered as a question mark.
  return c == PS_END_OF_INPUT ? '?' : c;
}

// Scans one object: a procedure is collected up to its closing brace as
// the execution loop would. False when the input ended before an object.
bool scanObject(Environment* env, int8_t* lookahead, PS_Item** object) {
  int32_t depth = 0;
  // Items above this height belong to the procedure being collected and are the ones to drop if
  // the input ends early.
  int32_t base = PS_Stack_Count(env->Oper_Stack);
  for (;;) {
    PS_Item* token = nullptr;
    PS_Scan_Token(env, lookahead, &token, readTokenChar);
    if (!token) {
      if (*lookahead != PS_END_OF_INPUT) continue;  // a comment
      // The input ended inside a procedure: what was collected goes.
      while (PS_Stack_Count(env->Oper_Stack) > base) {
        PS_Item* item = PS_Pop_Oper_Stack(env);
        PS_Release_Item(env, &item);
      }
      return false;
    }
    if (token->type == PS_TYPE_PROC) {
      ++depth;
      PS_Push_Oper_Stack(env, token);
      continue;
    }
    // Only a brace that closes an open procedure is handled here; at depth 0 it falls through and
    // is returned like any other token.
    if (depth > 0 && token->type == PS_TYPE_OpCode && token->value.opcode == PS_OP_BRACERIGHT) {
      // Freed outright, not released: a token fresh from the scanner has no reference yet.
      PS_Free_Item(env, &token);
      PS_Item* error = PS_Function_braceright(env);
      PS_Release_Item(env, &error);
      // An inner procedure stays on the stack as an element of the outer one. For {1 {2} 3} the
      // depth runs 1, 2, 1, 0, and only the last step yields the object.
      if (--depth == 0) {
        *object = PS_Pop_Oper_Stack(env);
        return *object != nullptr;
      }
      continue;
    }
    if (depth > 0) {
      PS_Push_Oper_Stack(env, token);
      continue;
    }
    // A procedure popped from the stack already carries a reference. Taking one here means the
    // caller has exactly one to release in both cases.
    PS_Add_Ref(token);
    *object = token;
    return true;
  }
}

}  // namespace

PS_Item* PS_Function_string(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_INTEGER)) return error;
  // The operand is only read until the string exists, so each error leaves it on the stack.
  int32_t n = PS_Get_Oper(env, 1)->value.integer;
  if (n < 0) return PS_Error(env, "rangecheck");
  if (n > 65534) return PS_Error(env, "limitcheck");
  PS_Item* string = PS_Create_String_Item_Of_Length(env, n);
  if (!string) return PS_Error(env, "limitcheck");
  PS_Item* count = PS_Pop_Oper_Stack(env);
  PS_Release_Item(env, &count);
  PS_Push_Oper_Stack(env, string);
  return nullptr;
}

PS_Item* PS_Function_search(Environment* env) { return searchText(env, false); }
PS_Item* PS_Function_anchorsearch(Environment* env) { return searchText(env, true); }

PS_Item* PS_Function_token(Environment* env) {
  if (PS_Item* error = PS_Check_Opers_1(env, PS_TYPE_STRING | PS_TYPE_FILE)) return error;
  PS_Item* source = PS_Get_Oper(env, 1);
  if (!readable(source)) return PS_Error(env, "invalidaccess");
  source = PS_Pop_Oper_Stack(env);
  // Kept so that a scan already in progress on this thread finds its own source again afterwards.
  TokenSource saved = tokenSource;
  tokenSource = {};
  if (source->type == PS_TYPE_STRING) {
    // Points into the source's own text, which is why the source is released only at the very end.
    tokenSource.text = bytesOf(source);
    tokenSource.length = PS_Item_Length(source);
  } else {
    tokenSource.file = source;
  }
  // The scanner expects the first character to be in the lookahead already.
  int8_t lookahead = readTokenChar(env);
  PS_Item* object = nullptr;
  bool found = scanObject(env, &lookahead, &object);
  // A string gives back what follows the token: the character after it is
  // a delimiter the scan already read, kept unless it is white space.
  int32_t rest = tokenSource.position - 1;
  if (rest < tokenSource.length && lookahead != PS_END_OF_INPUT && PS_Is_White_Space(lookahead)) ++rest;
  TokenSource used = tokenSource;
  tokenSource = saved;
  PS_Item* error = nullptr;
  if (found) {
    // Only a string gets its remainder pushed; a file has simply been read further.
    if (source->type == PS_TYPE_STRING) {
      // rest counts from 0 within the item, while start is a counted position in the storage. With
      // an item start of 1, rest 3 and length 5, start is 4 and the length left is 5 - 3 = 2.
      int32_t start = PS_Item_Start(source) + (rest < used.length ? rest : used.length);
      error = PS_Push_Result(env, PS_Create_Sub_String_Item(env, source, start, used.length - (start - PS_Item_Start(source))));
    }
    PS_Push_Oper_Stack(env, object);
    PS_Release_Item(env, &object);
  }
  if (!error) error = PS_Push_Result(env, PS_Create_Boolean_Item(env, found));
  PS_Release_Item(env, &source);
  return error;
}
