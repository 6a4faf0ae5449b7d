// The operator routines behind the codes of operators.h, by group. Each
// takes the context, finds its operands on Oper_Stack and returns null or
// an error item; the dispatcher pushes the operator's name after an error.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "postscript/item.h"

// Operand stack.
PS_Item* PS_Function_pop(Environment* env);
PS_Item* PS_Function_exch(Environment* env);
PS_Item* PS_Function_dup(Environment* env);
// PostScript's copy has two forms: an integer on top duplicates that many items below it, so 7 8 9
// 2 copy leaves 7 8 9 8 9, and a composite object on top receives another's contents. The copy_
// routines below get the count or target as an argument.
PS_Item* PS_Function_copy(Environment* env);
PS_Item* PS_Function_copy_n(Environment* env, PS_Item* count);
PS_Item* PS_Function_copy_array(Environment* env, PS_Item* target);
PS_Item* PS_Function_copy_string(Environment* env, PS_Item* target);
PS_Item* PS_Function_copy_dict(Environment* env, PS_Item* target);
// Positions count from 0 at the top once the index itself is gone: 7 8 9 2 index pushes 7.
PS_Item* PS_Function_index(Environment* env);
// A positive amount moves items towards the top: 1 2 3 3 1 roll leaves 3 1 2, the same turn as n =
// 3, shift = 1 in PS_Rotate_Oper_Stack.
PS_Item* PS_Function_roll(Environment* env);
PS_Item* PS_Function_clear(Environment* env);
PS_Item* PS_Function_count(Environment* env);
PS_Item* PS_Function_cleartomark(Environment* env);
PS_Item* PS_Function_counttomark(Environment* env);
// Rotates the top n items of Oper_Stack in place: afterwards position p
// (0 = top) holds the item that was at (p + shift) mod n.
void PS_Rotate_Oper_Stack(Environment* env, int32_t n, int32_t shift);

// Arithmetic. The seed of rand is one for the process.
extern uint32_t PS_Rand_Seed;
PS_Item* PS_Function_add(Environment* env);
PS_Item* PS_Function_div(Environment* env);
// PostScript truncates the quotient towards zero, so -7 2 idiv is -3; the remainder from mod takes
// the sign of the dividend, so -7 3 mod is -1.
PS_Item* PS_Function_idiv(Environment* env);
PS_Item* PS_Function_mod(Environment* env);
PS_Item* PS_Function_mul(Environment* env);
PS_Item* PS_Function_sub(Environment* env);
PS_Item* PS_Function_abs(Environment* env);
PS_Item* PS_Function_neg(Environment* env);
PS_Item* PS_Function_ceiling(Environment* env);
PS_Item* PS_Function_floor(Environment* env);
// By PostScript's rule a half goes to the greater integer: 6.5 gives 7 and -6.5 gives -6.
PS_Item* PS_Function_round(Environment* env);
PS_Item* PS_Function_truncate(Environment* env);
PS_Item* PS_Function_sqrt(Environment* env);
// Numerator and denominator come separately so that the quadrant is kept, and the angle is in
// degrees from 0 to 360: -1 0 atan is 270.
PS_Item* PS_Function_atan(Environment* env);
PS_Item* PS_Function_cos(Environment* env);
PS_Item* PS_Function_sin(Environment* env);
// The base lies below the exponent: 9 0.5 exp is 3, not a power of e.
PS_Item* PS_Function_exp(Environment* env);
PS_Item* PS_Function_ln(Environment* env);
PS_Item* PS_Function_log(Environment* env);
PS_Item* PS_Function_rand(Environment* env);
PS_Item* PS_Function_srand(Environment* env);
PS_Item* PS_Function_rrand(Environment* env);

// Control.
PS_Item* PS_Function_exec(Environment* env);
PS_Item* PS_Function_if(Environment* env);
PS_Item* PS_Function_ifelse(Environment* env);
PS_Item* PS_Function_loop(Environment* env);
// Takes initial value, increment, limit and procedure, and pushes the control value before a pass:
// 1 2 6 { } for leaves 1 3 5.
PS_Item* PS_Function_for(Environment* env);
PS_Item* PS_Function_repeat(Environment* env);
PS_Item* PS_Function_exit(Environment* env);
PS_Item* PS_Function_stop(Environment* env);
// Pushes true when a stop ended the procedure and false when it ran to its end, so the boolean
// lies above whatever the procedure left.
PS_Item* PS_Function_stopped(Environment* env);
PS_Item* PS_Function_countexecstack(Environment* env);
PS_Item* PS_Function_execstack(Environment* env);
PS_Item* PS_Function_quit(Environment* env);
PS_Item* PS_Function_start(Environment* env);

// Dictionaries.
PS_Item* PS_Function_dict(Environment* env);
PS_Item* PS_Function_maxlength(Environment* env);
PS_Item* PS_Function_begin(Environment* env);
PS_Item* PS_Function_end(Environment* env);
PS_Item* PS_Function_def(Environment* env);
PS_Item* PS_Function_load(Environment* env);
// Unlike def, which writes to the current dictionary, store replaces the key in the dictionary
// where the stack lookup finds it, and falls back to the current one.
PS_Item* PS_Function_store(Environment* env);
PS_Item* PS_Function_known(Environment* env);
// The number of results varies: the dictionary and true when the key is found, false alone
// otherwise.
PS_Item* PS_Function_where(Environment* env);
PS_Item* PS_Function_currentdict(Environment* env);
PS_Item* PS_Function_countdictstack(Environment* env);
PS_Item* PS_Function_dictstack(Environment* env);
PS_Item* PS_Function_errordict(Environment* env);
PS_Item* PS_Function_systemdict(Environment* env);
PS_Item* PS_Function_userdict(Environment* env);
PS_Item* PS_Function_bind(Environment* env);
PS_Item* PS_Function_procset(Environment* env);
// Binds an executable array in place: executable names whose value is an
// operator become that operator. Every array is visited once.
void PS_Bind_Array(Environment* env, PS_Item* array);

// Graphics state.
PS_Item* PS_Function_gsave(Environment* env);
PS_Item* PS_Function_grestore(Environment* env);
PS_Item* PS_Function_grestoreall(Environment* env);
PS_Item* PS_Function_initgraphics(Environment* env);
PS_Item* PS_Function_setlinewidth(Environment* env);
PS_Item* PS_Function_currentlinewidth(Environment* env);
PS_Item* PS_Function_setlinecap(Environment* env);
PS_Item* PS_Function_currentlinecap(Environment* env);
PS_Item* PS_Function_setlinejoin(Environment* env);
PS_Item* PS_Function_currentlinejoin(Environment* env);
PS_Item* PS_Function_setmiterlimit(Environment* env);
PS_Item* PS_Function_currentmiterlimit(Environment* env);
PS_Item* PS_Function_setdash(Environment* env);
PS_Item* PS_Function_currentdash(Environment* env);
PS_Item* PS_Function_setflat(Environment* env);
PS_Item* PS_Function_currentflat(Environment* env);
PS_Item* PS_Function_setgray(Environment* env);
PS_Item* PS_Function_currentgray(Environment* env);
PS_Item* PS_Function_sethsbcolor(Environment* env);
PS_Item* PS_Function_currenthsbcolor(Environment* env);
PS_Item* PS_Function_setrgbcolor(Environment* env);
PS_Item* PS_Function_currentrgbcolor(Environment* env);
PS_Item* PS_Function_setscreen(Environment* env);
PS_Item* PS_Function_currentscreen(Environment* env);
PS_Item* PS_Function_settransfer(Environment* env);
PS_Item* PS_Function_currenttransfer(Environment* env);
// With the default procedure declared below, 0.8 passes unchanged while 0.3 becomes 0; 0.5 becomes
// 0 as well, because le yields true for equal numbers.
PS_Item* PS_Function_setblackgeneration(Environment* env);
PS_Item* PS_Function_currentblackgeneration(Environment* env);
PS_Item* PS_Function_setcmykcolor(Environment* env);
PS_Item* PS_Function_currentcmykcolor(Environment* env);
PS_Item* PS_Function_setcolorscreen(Environment* env);
PS_Item* PS_Function_currentcolorscreen(Environment* env);
PS_Item* PS_Function_setcolortransfer(Environment* env);
PS_Item* PS_Function_currentcolortransfer(Environment* env);
PS_Item* PS_Function_setundercolorremoval(Environment* env);
PS_Item* PS_Function_currentundercolorremoval(Environment* env);
// The procedure { dup 0.5 le { pop 0 } if }, stored as the black generation.
PS_Item* PS_Default_Black_Generation(Environment* env);

// Matrices.
PS_Item* PS_Function_matrix(Environment* env);
PS_Item* PS_Function_initmatrix(Environment* env);
PS_Item* PS_Function_identmatrix(Environment* env);
PS_Item* PS_Function_defaultmatrix(Environment* env);
PS_Item* PS_Function_currentmatrix(Environment* env);
PS_Item* PS_Function_setmatrix(Environment* env);
// A matrix on top selects a second form in PostScript: that matrix is filled and returned, and the
// current one stays as it is. scale and rotate follow the same rule.
PS_Item* PS_Function_translate(Environment* env);
PS_Item* PS_Function_scale(Environment* env);
PS_Item* PS_Function_rotate(Environment* env);
PS_Item* PS_Function_concat(Environment* env);
PS_Item* PS_Function_concatmatrix(Environment* env);
PS_Item* PS_Function_transform(Environment* env);
// Transforms a distance, leaving the translation out: under [2 0 0 2 10 10] the pair 1 1 becomes 2
// 2, while transform gives 12 12.
PS_Item* PS_Function_dtransform(Environment* env);
PS_Item* PS_Function_itransform(Environment* env);
PS_Item* PS_Function_idtransform(Environment* env);
PS_Item* PS_Function_invertmatrix(Environment* env);

// Path construction.
PS_Item* PS_Function_newpath(Environment* env);
PS_Item* PS_Function_currentpoint(Environment* env);
PS_Item* PS_Function_moveto(Environment* env);
PS_Item* PS_Function_lineto(Environment* env);
PS_Item* PS_Function_rmoveto(Environment* env);
PS_Item* PS_Function_rlineto(Environment* env);
PS_Item* PS_Function_arc(Environment* env);
PS_Item* PS_Function_arcn(Environment* env);
PS_Item* PS_Function_curveto(Environment* env);
// Leaves four numbers on the stack, the coordinates of the two tangent points, which a program
// must pop if it has no use for them.
PS_Item* PS_Function_arcto(Environment* env);
PS_Item* PS_Function_rcurveto(Environment* env);
PS_Item* PS_Function_closepath(Environment* env);

// Save and restore (graphics state only) and vmstatus.
PS_Item* PS_Function_save(Environment* env);
PS_Item* PS_Function_restore(Environment* env);
PS_Item* PS_Function_vmstatus(Environment* env);

// Arrays and containers.
PS_Item* PS_Function_array(Environment* env);
PS_Item* PS_Function_length(Environment* env);
PS_Item* PS_Function_get(Environment* env);
PS_Item* PS_Function_put(Environment* env);
// In PostScript the result shares storage with its source: (abcde) 1 3 getinterval is (bcd), and a
// put at its index 0 changes the b in the source too.
PS_Item* PS_Function_getinterval(Environment* env);
PS_Item* PS_Function_putinterval(Environment* env);
PS_Item* PS_Function_aload(Environment* env);
PS_Item* PS_Function_astore(Environment* env);
PS_Item* PS_Function_forall(Environment* env);

// Strings.
PS_Item* PS_Function_string(Environment* env);
PS_Item* PS_Function_anchorsearch(Environment* env);
// A match leaves the rest, the match, the part before it and true: (abbc) (bb) search gives (c)
// (bb) (a) true. A miss leaves the string and false.
PS_Item* PS_Function_search(Environment* env);
PS_Item* PS_Function_token(Environment* env);

// Relational, boolean and bitwise.
PS_Item* PS_Function_eq(Environment* env);
// Inverts eq, so whatever eq cannot match is unequal here: a NaN real differs even from itself,
// although lt and gt are both false for it.
PS_Item* PS_Function_ne(Environment* env);
PS_Item* PS_Function_ge(Environment* env);
PS_Item* PS_Function_gt(Environment* env);
PS_Item* PS_Function_le(Environment* env);
PS_Item* PS_Function_lt(Environment* env);
PS_Item* PS_Function_and(Environment* env);
PS_Item* PS_Function_not(Environment* env);
PS_Item* PS_Function_or(Environment* env);
PS_Item* PS_Function_xor(Environment* env);
PS_Item* PS_Function_bitshift(Environment* env);

// Types and conversions.
PS_Item* PS_Function_type(Environment* env);
PS_Item* PS_Function_cvlit(Environment* env);
PS_Item* PS_Function_cvx(Environment* env);
PS_Item* PS_Function_xcheck(Environment* env);
PS_Item* PS_Function_executeonly(Environment* env);
PS_Item* PS_Function_noaccess(Environment* env);
PS_Item* PS_Function_readonly(Environment* env);
PS_Item* PS_Function_rcheck(Environment* env);
PS_Item* PS_Function_wcheck(Environment* env);
PS_Item* PS_Function_cvi(Environment* env);
PS_Item* PS_Function_cvn(Environment* env);
PS_Item* PS_Function_cvr(Environment* env);
// Writes the digits without a radix prefix: 200 in radix 16 gives C8, which the scanner reads back
// as 200 when it is written 16#C8.
PS_Item* PS_Function_cvrs(Environment* env);
PS_Item* PS_Function_cvs(Environment* env);

// Files (read only) and output.
PS_Item* PS_Function_file(Environment* env);
PS_Item* PS_Function_closefile(Environment* env);
PS_Item* PS_Function_deletefile(Environment* env);
PS_Item* PS_Function_renamefile(Environment* env);
PS_Item* PS_Function_read(Environment* env);
PS_Item* PS_Function_write(Environment* env);
PS_Item* PS_Function_readhexstring(Environment* env);
PS_Item* PS_Function_writehexstring(Environment* env);
// Pushes the filled part of the string and a boolean; false means the file ended before the string
// was full, and the part may still hold data.
PS_Item* PS_Function_readstring(Environment* env);
PS_Item* PS_Function_writestring(Environment* env);
PS_Item* PS_Function_readline(Environment* env);
PS_Item* PS_Function_bytesavailable(Environment* env);
PS_Item* PS_Function_flush(Environment* env);
PS_Item* PS_Function_flushfile(Environment* env);
PS_Item* PS_Function_resetfile(Environment* env);
PS_Item* PS_Function_status(Environment* env);
PS_Item* PS_Function_run(Environment* env);
PS_Item* PS_Function_currentfile(Environment* env);
// Belongs to the output group; the comparison behind eq is the file-local equal in relops.cpp, not
// this routine.
PS_Item* PS_Function_equal(Environment* env);
PS_Item* PS_Function_equalequal(Environment* env);
PS_Item* PS_Function_print(Environment* env);
PS_Item* PS_Function_stack(Environment* env);
PS_Item* PS_Function_pstack(Environment* env);
PS_Item* PS_Function_echo(Environment* env);

// Debug dumps.
PS_Item* PS_Function_dumpexec(Environment* env);
PS_Item* PS_Function_dumpoper(Environment* env);
PS_Item* PS_Function_dumpdict(Environment* env);
// Slot numbers right-aligned in the width, each followed by the (silent)
// print of its item; the array dump starts with its address line.
void PS_Dump_Stack(Environment* env, PS_Item* stack, int32_t width);
void PS_Dump_Dict(Environment* env, PS_Item* dict, int32_t width);
void PS_Dump_Array(Environment* env, PS_Item* array, int32_t width);

// Fonts and the standard encoding.
PS_Item* PS_Function_definefont(Environment* env);
PS_Item* PS_Function_findfont(Environment* env);
PS_Item* PS_Function_scalefont(Environment* env);
// scalefont by s equals makefont with [s 0 0 s 0 0]; by PostScript's rules both yield a new font
// dictionary and leave the given one as it was.
PS_Item* PS_Function_makefont(Environment* env);
PS_Item* PS_Function_setfont(Environment* env);
PS_Item* PS_Function_currentfont(Environment* env);
PS_Item* PS_Function_FontDirectory(Environment* env);
PS_Item* PS_Function_StandardEncoding(Environment* env);

// Type 1 charstring commands (on the charstring stack) and eexec. The
// PS_T1_ commands have no operator code.
PS_Item* PS_Function_eexec(Environment* env);
PS_Item* PS_Function_hstem(Environment* env);
PS_Item* PS_Function_vstem(Environment* env);
PS_Item* PS_Function_vmoveto(Environment* env);
PS_Item* PS_Function_hlineto(Environment* env);
PS_Item* PS_Function_vlineto(Environment* env);
PS_Item* PS_Function_callsubr(Environment* env);
PS_Item* PS_Function_hsbw(Environment* env);
PS_Item* PS_Function_hmoveto(Environment* env);
// Each pair is relative to the point before it, while rcurveto measures all three from the
// starting point: 1 0 1 0 1 0 ends 3 units to the right here and 1 unit there.
PS_Item* PS_Function_rrcurveto(Environment* env);
// The curve starts vertical and ends horizontal, so two offsets are implied zeros and four numbers
// suffice; hvcurveto is the mirrored case.
PS_Item* PS_Function_vhcurveto(Environment* env);
PS_Item* PS_Function_hvcurveto(Environment* env);
PS_Item* PS_Function_dotsection(Environment* env);
PS_Item* PS_Function_vstem3(Environment* env);
PS_Item* PS_Function_hstem3(Environment* env);
PS_Item* PS_Function_seac(Environment* env);
PS_Item* PS_Function_sbw(Environment* env);
PS_Item* PS_Function_callothersubr(Environment* env);
PS_Item* PS_Function_setcurrentpoint(Environment* env);
PS_Item* PS_T1_Function_rlineto(Environment* env);
PS_Item* PS_T1_Function_rmoveto(Environment* env);
// Under Type 1 rules closing does not move the current point, so the next rmoveto counts from the
// last point drawn, not from the subpath's start.
PS_Item* PS_T1_Function_closepath(Environment* env);
PS_Item* PS_T1_Function_endchar(Environment* env);
PS_Item* PS_T1_Function_div(Environment* env);
// Carries a number from the PostScript operand stack to the charstring stack, typically a result
// left by callothersubr.
PS_Item* PS_T1_Function_pop(Environment* env);

// Text showing and measuring, and the font cache.
PS_Item* PS_Function_show(Environment* env);
PS_Item* PS_Function_ashow(Environment* env);
PS_Item* PS_Function_widthshow(Environment* env);
PS_Item* PS_Function_awidthshow(Environment* env);
// The procedure runs between neighbouring characters, so a string of n characters calls it n - 1
// times.
PS_Item* PS_Function_kshow(Environment* env);
PS_Item* PS_Function_stringwidth(Environment* env);
PS_Item* PS_Function_cachestatus(Environment* env);
PS_Item* PS_Function_setcachedevice(Environment* env);
PS_Item* PS_Function_setcharwidth(Environment* env);
PS_Item* PS_Function_setcachelimit(Environment* env);

// Path queries, clipping and path conversions.
PS_Item* PS_Function_flattenpath(Environment* env);
PS_Item* PS_Function_reversepath(Environment* env);
PS_Item* PS_Function_strokepath(Environment* env);
PS_Item* PS_Function_charpath(Environment* env);
PS_Item* PS_Function_clippath(Environment* env);
PS_Item* PS_Function_pathbbox(Environment* env);
// Takes four procedures, for move, line, curve and close, which receive 2, 2, 6 and 0 coordinates.
PS_Item* PS_Function_pathforall(Environment* env);
PS_Item* PS_Function_initclip(Environment* env);
// Intersects the path with the current clip and, unlike the painting operators, leaves the path in
// place, so newpath is needed before an unrelated path is built.
PS_Item* PS_Function_clip(Environment* env);
PS_Item* PS_Function_eoclip(Environment* env);
// Painting and device operators (paintops.cpp): painting only ends the
// path, image data is read and dropped.
PS_Item* PS_Function_erasepage(Environment* env);
PS_Item* PS_Function_fill(Environment* env);
PS_Item* PS_Function_eofill(Environment* env);
PS_Item* PS_Function_stroke(Environment* env);
// The data has to be read although nothing is painted: when it follows in the program text,
// leftover bytes would be scanned as tokens.
PS_Item* PS_Op_image(Environment* env);
PS_Item* PS_Op_imagemask(Environment* env);
PS_Item* PS_Function_library(Environment* env);
PS_Item* PS_Function_showpage(Environment* env);
PS_Item* PS_Function_nulldevice(Environment* env);

// Shared helpers of the routines.
// Pushes a new result item; "limitcheck" when the zone refused it (null).
PS_Item* PS_Push_Result(Environment* env, PS_Item* item);
// Pushes items the routine popped back in their former order (bottom
// first) and releases the routine's references.
void PS_Push_Back(Environment* env, std::initializer_list<PS_Item*> items);
// execstack and dictstack: pops an array, fills its interval with the
// stack's objects (bottom first) and pushes the filled part.
PS_Item* PS_Copy_Stack_Into_Array(Environment* env, PS_Item* stack);
