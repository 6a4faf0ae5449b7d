// The operator table: names by code, registration in systemdict and the
// dispatcher.
#include "postscript/operators.h"

#include <array>

#include "postscript/arrays.h"
#include "postscript/dict.h"
#include "postscript/error.h"
#include "postscript/routines.h"

// Ties each operator code to its name, its group and the routine that runs it. PS_Defin enters the
// codes into systemdict as operator items under executable names, and PS_Execute_Operator later
// takes the code from such an item and calls the routine found in a table shared by all contexts.
// A routine returns null on success or an error item, and for most codes the dispatcher then
// pushes the operator's name before passing the error on. The name and group tables are indexed by
// code, so a new code needs an entry at the same position in both. A missing comma would join two
// neighbouring strings and shift everything behind them.
const char* const PS_Operator_Names[PS_OP_LAST + 1] = {
    "", "", "pop", "exch", "dup", "copy", "index", "roll",
    "clear", "count", "cleartomark", "counttomark", "add", "div", "idiv", "mod",
    "mul", "sub", "abs", "neg", "ceiling", "floor", "round", "truncate",
    "sqrt", "atan", "cos", "sin", "exp", "ln", "log", "rand",
    "srand", "rrand", "array", "length", "get", "put", "getinterval", "putinterval",
    "aload", "astore", "forall", "dict", "maxlength", "begin", "end", "def",
    "load", "store", "known", "where", "currentdict", "countdictstack", "dictstack", "errordict",
    "systemdict", "userdict", "string", "anchorsearch", "search", "token", "eq", "ne",
    "ge", "gt", "le", "lt", "and", "not", "or", "xor",
    "bitshift", "exec", "if", "ifelse", "loop", "for", "repeat", "exit",
    "stop", "stopped", "countexecstack", "execstack", "quit", "start", "type", "cvlit",
    "cvx", "xcheck", "executeonly", "noaccess", "readonly", "rcheck", "wcheck", "cvi",
    "cvn", "cvr", "cvrs", "cvs", "epsfrun", "file", "closefile", "deletefile",
    "renamefile", "read", "write", "readhexstring", "writehexstring", "readstring", "writestring", "readline",
    "bytesavailable", "flush", "flushfile", "resetfile", "status", "run", "currentfile", "=",
    "==", "print", "stack", "pstack", "echo", "save", "restore", "vmstatus",
    "bind", "}", "]", "usertime", "gsave", "grestore", "grestoreall", "initgraphics",
    "setlinewidth", "currentlinewidth", "setlinecap", "currentlinecap", "setlinejoin", "currentlinejoin", "setmiterlimit", "currentmiterlimit",
    "setdash", "currentdash", "setflat", "currentflat", "setgray", "currentgray", "sethsbcolor", "currenthsbcolor",
    "setrgbcolor", "currentrgbcolor", "setscreen", "currentscreen", "settransfer", "currenttransfer", "setblackgeneration", "currentblackgeneration",
    "setcmykcolor", "currentcmykcolor", "setcolorscreen", "currentcolorscreen", "setcolortransfer", "currentcolortransfer", "setundercolorremoval", "currentundercolorremoval",
    "matrix", "initmatrix", "identmatrix", "defaultmatrix", "currentmatrix", "setmatrix", "translate", "scale",
    "rotate", "concat", "concatmatrix", "transform", "dtransform", "itransform", "idtransform", "invertmatrix",
    "newpath", "currentpoint", "moveto", "lineto", "rmoveto", "rlineto", "arc", "arcn",
    "curveto", "arcto", "rcurveto", "closepath", "flattenpath", "reversepath", "strokepath", "charpath",
    "clippath", "pathbbox", "pathforall", "initclip", "clip", "eoclip", "hstem", "vstem",
    "vmoveto", "hlineto", "vlineto", "callsubr", "hsbw", "hmoveto", "rrcurveto", "vhcurveto",
    "hvcurveto", "dotsection", "vstem3", "hstem3", "seac", "sbw", "callothersubr", "setcurrentpoint",
    "eexec", "type1fontlibrary", "type1fontread", "erasepage", "fill", "eofill", "stroke", "image",
    "imagemask", "library", "showpage", "copypage", "banddevice", "framedevice", "nulldevice", "renderbands",
    "definefont", ".findfont", "scalefont", "makefont", "setfont", "currentfont", "show", "ashow",
    "widthshow", "awidthshow", "kshow", "stringwidth", "FontDirectory", ".StandardEncoding", "cachestatus", "setcachedevice",
    "setcharwidth", "setcachelimit", "dumpexec", "dumpoper", "dumpdict", ".procset"};

namespace {

// Runs parallel to PS_Operator_Names: entry 12 is add there and arithmetic here. The entries
// marked as having no effect are the same codes that hasNoEffect lists, so the two must be changed
// together. Some operators sit where one might not look: bind counts among the dictionaries, the
// closing brace and bracket among the arrays, and eexec among the Type 1 charstrings.
const char* const operatorGroups[PS_OP_LAST + 1] = {
    "no effect", "no effect", "operand stack", "operand stack",
    "operand stack", "operand stack", "operand stack", "operand stack",
    "operand stack", "operand stack", "operand stack", "operand stack",
    "arithmetic", "arithmetic", "arithmetic", "arithmetic",
    "arithmetic", "arithmetic", "arithmetic", "arithmetic",
    "arithmetic", "arithmetic", "arithmetic", "arithmetic",
    "arithmetic", "arithmetic", "arithmetic", "arithmetic",
    "arithmetic", "arithmetic", "arithmetic", "arithmetic",
    "arithmetic", "arithmetic", "arrays", "arrays",
    "arrays", "arrays", "arrays", "arrays",
    "arrays", "arrays", "arrays", "dictionaries",
    "dictionaries", "dictionaries", "dictionaries", "dictionaries",
    "dictionaries", "dictionaries", "dictionaries", "dictionaries",
    "dictionaries", "dictionaries", "dictionaries", "dictionaries",
    "dictionaries", "dictionaries", "strings", "strings",
    "strings", "strings", "relational, boolean, bitwise", "relational, boolean, bitwise",
    "relational, boolean, bitwise", "relational, boolean, bitwise", "relational, boolean, bitwise", "relational, boolean, bitwise",
    "relational, boolean, bitwise", "relational, boolean, bitwise", "relational, boolean, bitwise", "relational, boolean, bitwise",
    "relational, boolean, bitwise", "control", "control", "control",
    "control", "control", "control", "control",
    "control", "control", "control", "control",
    "control", "control", "type and conversion", "type and conversion",
    "type and conversion", "type and conversion", "type and conversion", "type and conversion",
    "type and conversion", "type and conversion", "type and conversion", "type and conversion",
    "type and conversion", "type and conversion", "type and conversion", "type and conversion",
    "no effect", "files and printing", "files and printing", "files and printing",
    "files and printing", "files and printing", "files and printing", "files and printing",
    "files and printing", "files and printing", "files and printing", "files and printing",
    "files and printing", "files and printing", "files and printing", "files and printing",
    "files and printing", "files and printing", "files and printing", "files and printing",
    "files and printing", "files and printing", "files and printing", "files and printing",
    "files and printing", "VM", "VM", "VM",
    "dictionaries", "arrays", "arrays", "no effect",
    "graphics state", "graphics state", "graphics state", "graphics state",
    "graphics state", "graphics state", "graphics state", "graphics state",
    "graphics state", "graphics state", "graphics state", "graphics state",
    "graphics state", "graphics state", "graphics state", "graphics state",
    "graphics state", "graphics state", "graphics state", "graphics state",
    "graphics state", "graphics state", "graphics state", "graphics state",
    "graphics state", "graphics state", "graphics state", "graphics state",
    "graphics state", "graphics state", "graphics state", "graphics state",
    "graphics state", "graphics state", "graphics state", "graphics state",
    "matrices", "matrices", "matrices", "matrices",
    "matrices", "matrices", "matrices", "matrices",
    "matrices", "matrices", "matrices", "matrices",
    "matrices", "matrices", "matrices", "matrices",
    "path construction", "path construction", "path construction", "path construction",
    "path construction", "path construction", "path construction", "path construction",
    "path construction", "path construction", "path construction", "path construction",
    "path queries and clipping", "path queries and clipping", "path queries and clipping", "path queries and clipping",
    "path queries and clipping", "path queries and clipping", "path queries and clipping", "path queries and clipping",
    "path queries and clipping", "path queries and clipping", "Type 1 charstrings", "Type 1 charstrings",
    "Type 1 charstrings", "Type 1 charstrings", "Type 1 charstrings", "Type 1 charstrings",
    "Type 1 charstrings", "Type 1 charstrings", "Type 1 charstrings", "Type 1 charstrings",
    "Type 1 charstrings", "Type 1 charstrings", "Type 1 charstrings", "Type 1 charstrings",
    "Type 1 charstrings", "Type 1 charstrings", "Type 1 charstrings", "Type 1 charstrings",
    "Type 1 charstrings", "no effect", "no effect", "painting and device",
    "painting and device", "painting and device", "painting and device", "painting and device",
    "painting and device", "painting and device", "painting and device", "no effect",
    "no effect", "no effect", "painting and device", "no effect",
    "fonts", "fonts", "fonts", "fonts",
    "fonts", "fonts", "text showing", "text showing",
    "text showing", "text showing", "text showing", "text showing",
    "fonts", "standard encoding", "font cache", "font cache",
    "font cache", "font cache", "debug dumps", "debug dumps",
    "debug dumps", "dictionaries"};

// The routine of a code whose operator is not built yet: it does nothing.
PS_Item* PS_Function_Unbuilt(Environment*) { return nullptr; }

// The routine behind each code; codes without one run the placeholder.
std::array<PS_Routine, PS_OP_LAST + 1>& routines() {
  // Built once, on the first call, and then kept for the whole process. The table does not belong
  // to an Environment, so a routine exchanged through PS_Replace_Operator_Routine changes the
  // operator for every interpreter context.
  static std::array<PS_Routine, PS_OP_LAST + 1> table = [] {
    // The empty braces set every slot to null, and null is what marks a code without a routine:
    // routineOf then substitutes the placeholder and PS_Operator_Is_Built looks for it. The slots
    // that no assignment below fills are those of the codes in hasNoEffect.
    std::array<PS_Routine, PS_OP_LAST + 1> t{};
    // Slots are addressed by code, so the order of these assignments does not matter. A forgotten
    // one is not a compile error: the operator would still be registered by PS_Defin, but running
    // it would do nothing and report success.
    t[PS_OP_BRACERIGHT] = PS_Function_braceright;
    t[PS_OP_BRACKETRIGHT] = PS_Function_bracketright;
    t[PS_OP_POP] = PS_Function_pop;
    t[PS_OP_EXCH] = PS_Function_exch;
    t[PS_OP_DUP] = PS_Function_dup;
    t[PS_OP_COPY] = PS_Function_copy;
    t[PS_OP_INDEX] = PS_Function_index;
    t[PS_OP_ROLL] = PS_Function_roll;
    t[PS_OP_CLEAR] = PS_Function_clear;
    t[PS_OP_COUNT] = PS_Function_count;
    t[PS_OP_CLEARTOMARK] = PS_Function_cleartomark;
    t[PS_OP_COUNTTOMARK] = PS_Function_counttomark;
    t[PS_OP_ADD] = PS_Function_add;
    t[PS_OP_DIV] = PS_Function_div;
    t[PS_OP_IDIV] = PS_Function_idiv;
    t[PS_OP_MOD] = PS_Function_mod;
    t[PS_OP_MUL] = PS_Function_mul;
    t[PS_OP_SUB] = PS_Function_sub;
    t[PS_OP_ABS] = PS_Function_abs;
    t[PS_OP_NEG] = PS_Function_neg;
    t[PS_OP_CEILING] = PS_Function_ceiling;
    t[PS_OP_FLOOR] = PS_Function_floor;
    t[PS_OP_ROUND] = PS_Function_round;
    t[PS_OP_TRUNCATE] = PS_Function_truncate;
    t[PS_OP_SQRT] = PS_Function_sqrt;
    t[PS_OP_ATAN] = PS_Function_atan;
    t[PS_OP_COS] = PS_Function_cos;
    t[PS_OP_SIN] = PS_Function_sin;
    t[PS_OP_EXP] = PS_Function_exp;
    t[PS_OP_LN] = PS_Function_ln;
    t[PS_OP_LOG] = PS_Function_log;
    t[PS_OP_RAND] = PS_Function_rand;
    t[PS_OP_SRAND] = PS_Function_srand;
    t[PS_OP_RRAND] = PS_Function_rrand;
    t[PS_OP_EXEC] = PS_Function_exec;
    t[PS_OP_IF] = PS_Function_if;
    t[PS_OP_IFELSE] = PS_Function_ifelse;
    t[PS_OP_LOOP] = PS_Function_loop;
    t[PS_OP_FOR] = PS_Function_for;
    t[PS_OP_REPEAT] = PS_Function_repeat;
    t[PS_OP_EXIT] = PS_Function_exit;
    t[PS_OP_STOP] = PS_Function_stop;
    t[PS_OP_STOPPED] = PS_Function_stopped;
    t[PS_OP_COUNTEXECSTACK] = PS_Function_countexecstack;
    t[PS_OP_EXECSTACK] = PS_Function_execstack;
    t[PS_OP_QUIT] = PS_Function_quit;
    t[PS_OP_START] = PS_Function_start;
    t[PS_OP_DICT] = PS_Function_dict;
    t[PS_OP_MAXLENGTH] = PS_Function_maxlength;
    t[PS_OP_BEGIN] = PS_Function_begin;
    t[PS_OP_END] = PS_Function_end;
    t[PS_OP_DEF] = PS_Function_def;
    t[PS_OP_LOAD] = PS_Function_load;
    t[PS_OP_STORE] = PS_Function_store;
    t[PS_OP_KNOWN] = PS_Function_known;
    t[PS_OP_WHERE] = PS_Function_where;
    t[PS_OP_CURRENTDICT] = PS_Function_currentdict;
    t[PS_OP_COUNTDICTSTACK] = PS_Function_countdictstack;
    t[PS_OP_DICTSTACK] = PS_Function_dictstack;
    t[PS_OP_ERRORDICT] = PS_Function_errordict;
    t[PS_OP_SYSTEMDICT] = PS_Function_systemdict;
    t[PS_OP_USERDICT] = PS_Function_userdict;
    t[PS_OP_BIND] = PS_Function_bind;
    // Registered under a name with a leading dot, which is also the name pushed when the routine
    // fails; unlike .findfont it is not renamed in PS_Execute_Operator.
    t[PS_OP_PROCSET] = PS_Function_procset;
    t[PS_OP_DUMPEXEC] = PS_Function_dumpexec;
    t[PS_OP_DUMPOPER] = PS_Function_dumpoper;
    t[PS_OP_DUMPDICT] = PS_Function_dumpdict;
    t[PS_OP_FILE] = PS_Function_file;
    t[PS_OP_CLOSEFILE] = PS_Function_closefile;
    t[PS_OP_DELETEFILE] = PS_Function_deletefile;
    t[PS_OP_RENAMEFILE] = PS_Function_renamefile;
    t[PS_OP_READ] = PS_Function_read;
    t[PS_OP_WRITE] = PS_Function_write;
    t[PS_OP_READHEXSTRING] = PS_Function_readhexstring;
    t[PS_OP_WRITEHEXSTRING] = PS_Function_writehexstring;
    t[PS_OP_READSTRING] = PS_Function_readstring;
    t[PS_OP_WRITESTRING] = PS_Function_writestring;
    t[PS_OP_READLINE] = PS_Function_readline;
    t[PS_OP_BYTESAVAILABLE] = PS_Function_bytesavailable;
    t[PS_OP_FLUSH] = PS_Function_flush;
    t[PS_OP_FLUSHFILE] = PS_Function_flushfile;
    t[PS_OP_RESETFILE] = PS_Function_resetfile;
    t[PS_OP_STATUS] = PS_Function_status;
    t[PS_OP_RUN] = PS_Function_run;
    t[PS_OP_CURRENTFILE] = PS_Function_currentfile;
    // These two are the printing operators = and ==. The comparison operator eq has its own code
    // and routine further down, so the similar names must not be swapped.
    t[PS_OP_EQUALSIGN] = PS_Function_equal;
    t[PS_OP_EQUALEQUALSIGN] = PS_Function_equalequal;
    t[PS_OP_PRINT] = PS_Function_print;
    t[PS_OP_STACK] = PS_Function_stack;
    t[PS_OP_PSTACK] = PS_Function_pstack;
    t[PS_OP_ECHO] = PS_Function_echo;
    t[PS_OP_ARRAY] = PS_Function_array;
    t[PS_OP_LENGTH] = PS_Function_length;
    t[PS_OP_GET] = PS_Function_get;
    t[PS_OP_PUT] = PS_Function_put;
    t[PS_OP_GETINTERVAL] = PS_Function_getinterval;
    t[PS_OP_PUTINTERVAL] = PS_Function_putinterval;
    t[PS_OP_ALOAD] = PS_Function_aload;
    t[PS_OP_ASTORE] = PS_Function_astore;
    t[PS_OP_FORALL] = PS_Function_forall;
    t[PS_OP_STRING] = PS_Function_string;
    t[PS_OP_ANCHORSEARCH] = PS_Function_anchorsearch;
    t[PS_OP_SEARCH] = PS_Function_search;
    t[PS_OP_TOKEN] = PS_Function_token;
    t[PS_OP_EQ] = PS_Function_eq;
    t[PS_OP_NE] = PS_Function_ne;
    t[PS_OP_GE] = PS_Function_ge;
    t[PS_OP_GT] = PS_Function_gt;
    t[PS_OP_LE] = PS_Function_le;
    t[PS_OP_LT] = PS_Function_lt;
    t[PS_OP_AND] = PS_Function_and;
    t[PS_OP_NOT] = PS_Function_not;
    t[PS_OP_OR] = PS_Function_or;
    t[PS_OP_XOR] = PS_Function_xor;
    t[PS_OP_BITSHIFT] = PS_Function_bitshift;
    t[PS_OP_TYPE] = PS_Function_type;
    t[PS_OP_CVLIT] = PS_Function_cvlit;
    t[PS_OP_CVX] = PS_Function_cvx;
    t[PS_OP_XCHECK] = PS_Function_xcheck;
    t[PS_OP_EXECUTEONLY] = PS_Function_executeonly;
    t[PS_OP_NOACCESS] = PS_Function_noaccess;
    t[PS_OP_READONLY] = PS_Function_readonly;
    t[PS_OP_RCHECK] = PS_Function_rcheck;
    t[PS_OP_WCHECK] = PS_Function_wcheck;
    t[PS_OP_CVI] = PS_Function_cvi;
    t[PS_OP_CVN] = PS_Function_cvn;
    t[PS_OP_CVR] = PS_Function_cvr;
    t[PS_OP_CVRS] = PS_Function_cvrs;
    t[PS_OP_CVS] = PS_Function_cvs;
    t[PS_OP_GSAVE] = PS_Function_gsave;
    t[PS_OP_GRESTORE] = PS_Function_grestore;
    t[PS_OP_GRESTOREALL] = PS_Function_grestoreall;
    t[PS_OP_INITGRAPHICS] = PS_Function_initgraphics;
    t[PS_OP_SETLINEWIDTH] = PS_Function_setlinewidth;
    t[PS_OP_CURRENTLINEWIDTH] = PS_Function_currentlinewidth;
    t[PS_OP_SETLINECAP] = PS_Function_setlinecap;
    t[PS_OP_CURRENTLINECAP] = PS_Function_currentlinecap;
    t[PS_OP_SETLINEJOIN] = PS_Function_setlinejoin;
    t[PS_OP_CURRENTLINEJOIN] = PS_Function_currentlinejoin;
    t[PS_OP_SETMITERLIMIT] = PS_Function_setmiterlimit;
    t[PS_OP_CURRENTMITERLIMIT] = PS_Function_currentmiterlimit;
    t[PS_OP_SETDASH] = PS_Function_setdash;
    t[PS_OP_CURRENTDASH] = PS_Function_currentdash;
    t[PS_OP_SETFLAT] = PS_Function_setflat;
    t[PS_OP_CURRENTFLAT] = PS_Function_currentflat;
    t[PS_OP_SETGRAY] = PS_Function_setgray;
    t[PS_OP_CURRENTGRAY] = PS_Function_currentgray;
    t[PS_OP_SETHSBCOLOR] = PS_Function_sethsbcolor;
    t[PS_OP_CURRENTHSBCOLOR] = PS_Function_currenthsbcolor;
    t[PS_OP_SETRGBCOLOR] = PS_Function_setrgbcolor;
    t[PS_OP_CURRENTRGBCOLOR] = PS_Function_currentrgbcolor;
    t[PS_OP_SETSCREEN] = PS_Function_setscreen;
    t[PS_OP_CURRENTSCREEN] = PS_Function_currentscreen;
    t[PS_OP_SETTRANSFER] = PS_Function_settransfer;
    t[PS_OP_CURRENTTRANSFER] = PS_Function_currenttransfer;
    t[PS_OP_SETBLACKGENERATION] = PS_Function_setblackgeneration;
    t[PS_OP_CURRENTBLACKGENERATION] = PS_Function_currentblackgeneration;
    t[PS_OP_SETCMYKCOLOR] = PS_Function_setcmykcolor;
    t[PS_OP_CURRENTCMYKCOLOR] = PS_Function_currentcmykcolor;
    t[PS_OP_SETCOLORSCREEN] = PS_Function_setcolorscreen;
    t[PS_OP_CURRENTCOLORSCREEN] = PS_Function_currentcolorscreen;
    t[PS_OP_SETCOLORTRANSFER] = PS_Function_setcolortransfer;
    t[PS_OP_CURRENTCOLORTRANSFER] = PS_Function_currentcolortransfer;
    t[PS_OP_SETUNDERCOLORREMOVAL] = PS_Function_setundercolorremoval;
    t[PS_OP_CURRENTUNDERCOLORREMOVAL] = PS_Function_currentundercolorremoval;
    // The matrix routines live in postscript/matrixops.cpp. They show the contract the dispatcher
    // counts on: null for success, an error item for failure, and popped operands put back before
    // a failed check returns.
    t[PS_OP_MATRIX] = PS_Function_matrix;
    t[PS_OP_INITMATRIX] = PS_Function_initmatrix;
    t[PS_OP_IDENTMATRIX] = PS_Function_identmatrix;
    t[PS_OP_DEFAULTMATRIX] = PS_Function_defaultmatrix;
    t[PS_OP_CURRENTMATRIX] = PS_Function_currentmatrix;
    t[PS_OP_SETMATRIX] = PS_Function_setmatrix;
    t[PS_OP_TRANSLATE] = PS_Function_translate;
    t[PS_OP_SCALE] = PS_Function_scale;
    t[PS_OP_ROTATE] = PS_Function_rotate;
    t[PS_OP_CONCAT] = PS_Function_concat;
    t[PS_OP_CONCATMATRIX] = PS_Function_concatmatrix;
    t[PS_OP_TRANSFORM] = PS_Function_transform;
    t[PS_OP_DTRANSFORM] = PS_Function_dtransform;
    t[PS_OP_ITRANSFORM] = PS_Function_itransform;
    t[PS_OP_IDTRANSFORM] = PS_Function_idtransform;
    t[PS_OP_INVERTMATRIX] = PS_Function_invertmatrix;
    t[PS_OP_NEWPATH] = PS_Function_newpath;
    t[PS_OP_ERASEPAGE] = PS_Function_erasepage;
    t[PS_OP_FILL] = PS_Function_fill;
    t[PS_OP_EOFILL] = PS_Function_eofill;
    t[PS_OP_STROKE] = PS_Function_stroke;
    // The two image routines carry the prefix PS_Op_ instead of PS_Function_, so a search for the
    // usual prefix misses them.
    t[PS_OP_IMAGE] = PS_Op_image;
    t[PS_OP_IMAGEMASK] = PS_Op_imagemask;
    t[PS_OP_LIBRARY] = PS_Function_library;
    t[PS_OP_SHOWPAGE] = PS_Function_showpage;
    t[PS_OP_NULLDEVICE] = PS_Function_nulldevice;
    t[PS_OP_CURRENTPOINT] = PS_Function_currentpoint;
    t[PS_OP_MOVETO] = PS_Function_moveto;
    t[PS_OP_LINETO] = PS_Function_lineto;
    t[PS_OP_RMOVETO] = PS_Function_rmoveto;
    t[PS_OP_RLINETO] = PS_Function_rlineto;
    t[PS_OP_ARC] = PS_Function_arc;
    t[PS_OP_ARCN] = PS_Function_arcn;
    t[PS_OP_CURVETO] = PS_Function_curveto;
    t[PS_OP_ARCTO] = PS_Function_arcto;
    t[PS_OP_RCURVETO] = PS_Function_rcurveto;
    t[PS_OP_CLOSEPATH] = PS_Function_closepath;
    t[PS_OP_SAVE] = PS_Function_save;
    t[PS_OP_RESTORE] = PS_Function_restore;
    t[PS_OP_VMSTATUS] = PS_Function_vmstatus;
    t[PS_OP_DEFINEFONT] = PS_Function_definefont;
    // The dictionary name of this code is .findfont, with a dot, so the plain name findfont has no
    // entry from this table. Errors are nevertheless reported under the plain name.
    t[PS_OP_FINDFONT] = PS_Function_findfont;
    t[PS_OP_SCALEFONT] = PS_Function_scalefont;
    t[PS_OP_MAKEFONT] = PS_Function_makefont;
    t[PS_OP_SETFONT] = PS_Function_setfont;
    t[PS_OP_CURRENTFONT] = PS_Function_currentfont;
    t[PS_OP_FONTDIRECTORY] = PS_Function_FontDirectory;
    t[PS_OP_STANDARDENCODING] = PS_Function_StandardEncoding;
    t[PS_OP_EEXEC] = PS_Function_eexec;
    // The charstring commands are ordinary operator codes with ordinary routines. They fall inside
    // the last range of PS_Defin, so systemdict holds them by name as well.
    t[PS_OP_HSTEM] = PS_Function_hstem;
    t[PS_OP_VSTEM] = PS_Function_vstem;
    t[PS_OP_VMOVETO] = PS_Function_vmoveto;
    t[PS_OP_HLINETO] = PS_Function_hlineto;
    t[PS_OP_VLINETO] = PS_Function_vlineto;
    t[PS_OP_CALLSUBR] = PS_Function_callsubr;
    t[PS_OP_HSBW] = PS_Function_hsbw;
    t[PS_OP_HMOVETO] = PS_Function_hmoveto;
    t[PS_OP_RRCURVETO] = PS_Function_rrcurveto;
    t[PS_OP_VHCURVETO] = PS_Function_vhcurveto;
    t[PS_OP_HVCURVETO] = PS_Function_hvcurveto;
    t[PS_OP_DOTSECTION] = PS_Function_dotsection;
    t[PS_OP_VSTEM3] = PS_Function_vstem3;
    t[PS_OP_HSTEM3] = PS_Function_hstem3;
    t[PS_OP_SEAC] = PS_Function_seac;
    t[PS_OP_SBW] = PS_Function_sbw;
    t[PS_OP_CALLOTHERSUBR] = PS_Function_callothersubr;
    t[PS_OP_SETCURRENTPOINT] = PS_Function_setcurrentpoint;
    t[PS_OP_SHOW] = PS_Function_show;
    t[PS_OP_ASHOW] = PS_Function_ashow;
    t[PS_OP_WIDTHSHOW] = PS_Function_widthshow;
    t[PS_OP_AWIDTHSHOW] = PS_Function_awidthshow;
    t[PS_OP_KSHOW] = PS_Function_kshow;
    t[PS_OP_STRINGWIDTH] = PS_Function_stringwidth;
    t[PS_OP_CACHESTATUS] = PS_Function_cachestatus;
    t[PS_OP_SETCACHEDEVICE] = PS_Function_setcachedevice;
    t[PS_OP_SETCHARWIDTH] = PS_Function_setcharwidth;
    t[PS_OP_SETCACHELIMIT] = PS_Function_setcachelimit;
    t[PS_OP_FLATTENPATH] = PS_Function_flattenpath;
    t[PS_OP_REVERSEPATH] = PS_Function_reversepath;
    t[PS_OP_STROKEPATH] = PS_Function_strokepath;
    t[PS_OP_CHARPATH] = PS_Function_charpath;
    t[PS_OP_CLIPPATH] = PS_Function_clippath;
    t[PS_OP_PATHBBOX] = PS_Function_pathbbox;
    t[PS_OP_PATHFORALL] = PS_Function_pathforall;
    // An error from this routine never reaches the caller, because PS_Execute_Operator releases
    // it; the same holds for eoclip, but not for clip.
    t[PS_OP_INITCLIP] = PS_Function_initclip;
    t[PS_OP_CLIP] = PS_Function_clip;
    t[PS_OP_EOCLIP] = PS_Function_eoclip;
    return t;
  }();
  return table;
}

// These codes are stopped before the table is consulted. They succeed without touching the operand
// stack, and a routine installed for one of them through PS_Replace_Operator_Routine is not
// reached by PS_Execute_Operator. To give such an operator a real routine, take its code out of
// this list, assign the routine in the table and correct its group.
bool hasNoEffect(int32_t code) {
  switch (code) {
    // An operator item with a callback never gets this far, since the callback is tried before the
    // code is read.
    case PS_OP_USER_DEFINED:
    case PS_OP_Nop:
    case PS_OP_EPSFRUN:
    case PS_OP_USERTIME:
    case PS_OP_TYPE1FONTLIBRARY:
    case PS_OP_TYPE1FONTREAD:
    case PS_OP_COPYPAGE:
    case PS_OP_BANDDEVICE:
    case PS_OP_FRAMEDEVICE:
    case PS_OP_RENDERBANDS:
      return true;
    default:
      return false;
  }
}

// Codes whose failure pushes no name.
bool pushesNoName(int32_t code) {
  // The error item itself still goes back to the caller; what is left out is the name on the
  // operand stack. A code that is not listed gets its name pushed, so a new operator has that
  // behaviour unless it is added here.
  switch (code) {
    case PS_OP_CLEAR:
    case PS_OP_STOP:
    case PS_OP_QUIT:
    case PS_OP_START:
    case PS_OP_GRESTOREALL:
    case PS_OP_INITGRAPHICS:
    case PS_OP_INITMATRIX:
    case PS_OP_NEWPATH:
    case PS_OP_CLOSEPATH:
    case PS_OP_REVERSEPATH:
    case PS_OP_CLIPPATH:
    case PS_OP_ERASEPAGE:
    case PS_OP_SHOWPAGE:
    case PS_OP_NULLDEVICE:
    case PS_OP_FONTDIRECTORY:
      return true;
    default:
      return false;
  }
}

// The index is not checked, so the code must lie between 0 and PS_OP_LAST; PS_Execute_Operator
// tests this first. The result is never null, which lets the caller invoke it directly.
PS_Routine routineOf(int32_t code) {
  PS_Routine routine = routines()[code];
  return routine ? routine : PS_Function_Unbuilt;
}

}  // namespace

// Makes one dictionary entry from an executable name to an operator item that carries the code.
// Several names may lead to the same code, as break and exit do. A failure is printed and then
// dropped, so the remaining definitions still go ahead and the caller is not told.
void PS_Define_Opcode(PS_Item* dict, const PS_String& name, int32_t code, Environment* env) {
  PS_Item* op = PS_Create_Operator_Item(env, code);
  PS_Item* key = PS_Create_Exec_Name_Item(env, name);
  // New items have no holder yet. The reference taken here keeps both alive through the dictionary
  // call, whatever it does with them; the releases at the end give it up again, leaving the
  // entry's own references, or freeing the items when nothing was stored.
  PS_Add_Ref(op);
  PS_Add_Ref(key);
  // When the zone refused one of the two blocks there is nothing to store, and an error item takes
  // the place of the dictionary's result so that both failures share the branch below.
  PS_Item* error = op && key ? PS_Put_Dict_Value(env, dict, key, op) : PS_Error(env, "undefined");
  if (error) {
    PS_Printf("(PS_Defin) Define Opcode fatal error !!\n");
    // The error item ends here, as this function returns nothing that could carry it onward.
    PS_Release_Item(env, &error);
  }
  PS_Release_Item(env, &key);
  PS_Release_Item(env, &op);
}

// The ranges below rely on the codes being numbered in the order of the name table. Together with
// the single definitions they cover everything from pop to the last code. A code added inside a
// range is registered without further work; one added between rrand and dict must also join the
// explicit list.
void PS_Defin(Environment* env, PS_Item* systemDict) {
  auto define = [&](int32_t code, const char* name = nullptr) {
    PS_Define_Opcode(systemDict, PS_String(name ? name : PS_Operator_Names[code]), code, env);
  };
  // Starts at pop because the two entries before it have empty names and are not meant to be
  // looked up.
  for (int32_t code = PS_OP_POP; code <= PS_OP_RRAND; ++code) define(code);
  // The two closing delimiters lie between bind and usertime, outside the ranges, so they are
  // defined one by one.
  define(PS_OP_BRACERIGHT);
  define(PS_OP_BRACKETRIGHT);
  // The array operators are the block between rrand and dict. They are listed by code, not run
  // through as a range, so an addition to the block has to be written here too.
  for (int32_t code : {PS_OP_ALOAD, PS_OP_ARRAY, PS_OP_ASTORE, PS_OP_FORALL, PS_OP_GET, PS_OP_GETINTERVAL,
                       PS_OP_LENGTH, PS_OP_PUT, PS_OP_PUTINTERVAL})
    define(code);
  for (int32_t code = PS_OP_DICT; code <= PS_OP_EXIT; ++code) define(code);
  // A second name for the same code. Running break is running exit, and a failure is reported as
  // exit because the reported name is looked up by code.
  define(PS_OP_EXIT, "break");
  for (int32_t code = PS_OP_STOP; code <= PS_OP_BIND; ++code) define(code);
  // This range also registers the operators without effect, such as copypage, so a program that
  // uses them finds a definition instead of an unknown name.
  for (int32_t code = PS_OP_USERTIME; code <= PS_OP_LAST; ++code) define(code);
}

// Null means success or nothing to do; otherwise the caller receives the error item and has to
// deal with it. A missing item counts as nothing to do.
PS_Item* PS_Execute_Operator(Environment* env, PS_Item* op) {
  if (!op) return nullptr;
  // A callback takes precedence over the code, which is not even read. Its failures share one
  // fixed name, since there is no entry in the name table to take one from.
  if (op->callback) {
    PS_Item* error = op->callback(env);
    if (error) PS_Push_Oper_Stack(env, PS_Create_Exec_Name_Item(env, PS_String("user defined")));
    return error;
  }
  int32_t code = op->value.opcode;
  // The range test must come before the table access, which does not check its index. An unknown
  // code is passed over silently, just like an operator without effect.
  if (code < 0 || code > PS_OP_LAST || hasNoEffect(code)) return nullptr;
  PS_Item* error = routineOf(code)(env);
  // For these two codes a failure is swallowed: the error item is released, no name is pushed and
  // the caller sees success. This has to stand before the general handling below, which would
  // report it.
  if (code == PS_OP_INITCLIP || code == PS_OP_EOCLIP) {
    PS_Release_Item(env, &error);
    return nullptr;
  }
  // By PostScript convention an error handler finds the failing command on top of the operand
  // stack, above its operands. If (abc) 5 translate fails its type check, transformCTM puts the 5
  // back and the name goes on top, giving (abc) 5 translate.
  if (!error || pushesNoName(code)) return error;
  const char* name = PS_Operator_Names[code];
  // The table holds the dotted names used for registration; these replacements report a name
  // without the dot.
  if (code == PS_OP_FINDFONT) name = "findfont";
  if (code == PS_OP_STANDARDENCODING) name = "standardencoding";
  // On a full stack the push stores nothing and the new name item is released, yet the error is
  // still returned. The handler therefore cannot count on the name being there.
  PS_Push_Oper_Stack(env, PS_Create_Exec_Name_Item(env, PS_String(name)));
  return error;
}

// Accepts any number: a code outside the table gives an empty string, not null. The strings are
// literals, so the caller must not free them.
const char* PS_Operator_Group(int32_t code) {
  return code >= 0 && code <= PS_OP_LAST ? operatorGroups[code] : "";
}

// Returns the earlier routine so that the caller can put it back with a second call. Null is
// ambiguous: it means either a code out of range, where nothing was changed, or a slot that was
// empty before. Passing null as the routine empties the slot, after which the operator runs the
// placeholder.
PS_Routine PS_Replace_Operator_Routine(int32_t code, PS_Routine routine) {
  if (code < 0 || code > PS_OP_LAST) return nullptr;
  PS_Routine previous = routines()[code];
  routines()[code] = routine;
  return previous;
}

bool PS_Operator_Is_Built(int32_t code) {
  if (code < 0 || code > PS_OP_LAST) return false;
  // Operators without effect count as built although their slots are null, because doing nothing
  // is their complete behaviour. For other codes the answer follows the table as it is now,
  // including later replacements.
  return hasNoEffect(code) || routines()[code] != nullptr;
}
