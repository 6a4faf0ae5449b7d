// PostScript objects of the interpreter: the reference-counted item, the
// bodies of composite objects, the stacks, and the records the interpreter
// context shares (graphics state, path records, file data, the context).
// Items are shared by reference: constructors return an item nobody holds;
// every stack slot, dictionary slot, array element and context field holds
// one reference; a pop hands its reference to the caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "psbase/psstring.h"
#include "psbase/vm.h"

struct Environment;
struct Signet;
struct TGF_Signet_List;
struct PS_Item;

enum : uint16_t {
  PS_TYPE_INTEGER = 1,
  PS_TYPE_REAL = 2,
  PS_TYPE_BOOLEAN = 4,
  PS_TYPE_ARRAY = 8,
  PS_TYPE_STRING = 16,
  PS_TYPE_NAME = 32,
  PS_TYPE_DICT = 64,
  PS_TYPE_OpCode = 128,
  PS_TYPE_FILE = 256,
  PS_TYPE_MARK = 512,
  PS_TYPE_NULL = 1024,
  PS_TYPE_SAVE = 2048,
  PS_TYPE_STACK = 4096,
  PS_TYPE_PROC = 8192,
};
// Types whose items can be dictionary keys.
constexpr uint16_t PS_KEY_TYPES = 0x37;
// Type names by bit number (bit 0 = integer).
extern const char* const PS_Type_Names[14];

enum : int32_t { PS_LITERAL = 0, PS_EXECUTABLE = 1 };
enum : int32_t { PS_ACCESS_UNLIMITED = 0, PS_ACCESS_READONLY = 1, PS_ACCESS_EXECUTEONLY = 2, PS_ACCESS_NONE = 3 };

using PS_Callback = PS_Item* (*)(Environment* env);

struct PS_Array_Data {
  int32_t refCount;
  int32_t count;
  PS_Item** elements;
};

struct PS_String_Data {
  int32_t refCount;
  PS_String text;
};

struct PS_Interval {
  int32_t start;  // 1-based
  int32_t length;
  void* storage;  // PS_Array_Data or PS_String_Data
};

struct PS_Dict {
  int32_t refCount;
  int32_t used;
  int32_t capacity;
  PS_Item** keys;
  PS_Item** values;
  // The key text of each occupied slot, kept beside its key so that probes
  // compare texts without making them again.
  PS_String* keyTexts;
};

struct PS_Stack {
  int32_t top;
  int32_t capacity;
  PS_Item** items;
  int32_t* counters;  // per-slot positions of the execution stack, or null
};

struct PS_Segment;
struct PS_Subpath {
  PS_Subpath* next;
  uint8_t flags[2];
  float lineWidth;
  PS_Segment* segments;
};

enum : int32_t { PS_SEG_ARC = 0, PS_SEG_MOVETO = 1, PS_SEG_LINETO = 2, PS_SEG_CURVETO = 3, PS_SEG_CLOSEPATH = 4 };

struct PS_Segment {
  PS_Segment* next;
  float startX, startY;
  int32_t kind;
  union {
    struct {
      float endX, endY;
      double x0, dx, y0, dy;
    } line;  // lineto and closepath
    struct {
      float x1, y1, x2, y2, x3, y3;
      double x[4];
      double y[4];
      double cx[4];
      double cy[4];
    } curve;
    struct {
      float Xa, Ya, R1, R2, R3, R4, P1, P2;
      uint8_t O;
    } arc;
  } u;
};

struct PS_GState {
  float CTM[9];
  float Inverse_CTM[9];
  float Color_Red, Color_Green, Color_Blue;
  float Gray;
  float Screen_Frequency[4];
  float Screen_Angle[4];
  PS_Item* Screen_Procs[4];
  float Current_Point_User[2];
  float Current_Point_Device[2];
  uint8_t Current_Point_Set;
  PS_Subpath* Path;
  PS_Subpath* Current_Subpath;
  PS_Segment* Current_Segment;
  PS_Subpath* Clip_Path;
  PS_Item* Font;
  float Line_Width;
  int32_t Line_Cap;
  int32_t Line_Join;
  float Flatness;
  float Miter_Limit;
  float Dash_Offset;
  PS_Item* Dash_Array;
  uint32_t Char_Side_Bearing;
  uint32_t Char_Width;
  // hsbw's side bearing as it came, fraction included (a real from div):
  // seac moves the accent by it.
  float Char_Side_Bearing_Exact;
};

// The bytes of an opened file, read one at a time.
struct PS_Input_Stream {
  uint8_t* bytes;
  int64_t length;
  int64_t position;
  bool good;
};

struct PS_File_Data {
  PS_String fileName;
  PS_String access;
  PS_String savedPath;
  uint8_t eexecActive;
  uint8_t eexecBinary;
  uint16_t eexecKey;
  PS_Input_Stream* input;
  void* output;  // never filled: files are only read
};

struct PS_Item {
  int32_t refCount;  // 32-bit: a 16-bit count wraps after 65,535 holders
  int32_t attribute;
  int32_t access;
  uint16_t type;
  union {
    int32_t integer;
    float real;
    uint8_t boolean;
    PS_Interval* interval;
    PS_String* name;
    PS_Dict* dict;
    int32_t opcode;
    PS_File_Data* file;
    PS_GState* gstate;
    PS_Stack* stack;
    uint32_t word;
  } value;
  PS_Callback callback;
};

// The files and folders a context may read, as canonical paths, set by the
// embedding code; every open consults it.
struct PS_Read_Policy {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  // Folders .findfont searches for font files (also readable).
  std::vector<std::string> fontFolders;
  // Folders whose files may run as replacement procsets.
  std::vector<std::string> procsets;
};

using PS_Progress_Callback = void (*)(int32_t percent, PS_File_Data* file);
using PS_Poll_Callback = void (*)();

// The interpreter context: all state of one interpreter.
struct Environment {
  PS_Item* Error_Dict;
  PS_Item* System_Dict;
  PS_Item* User_Dict;
  PS_Item* Font_Dict;
  PS_Item* Procset_Dict;
  PS_Item* Procset_Loaded_Dict;
  PS_Item* Oper_Stack;
  PS_Item* Type1_BuildChar_Oper_Stack;
  PS_Item* Dict_Stack;
  PS_Item* Exec_Stack;
  PS_Item* Graphic_Stack;
  PS_Item* PS_GState;
  float Char_Metrics[6];
  // Type 1 flex points of the glyph being drawn, and the nesting of
  // charstrings (subroutines, seac parts, OtherSubrs procedures).
  float Flex_Points_X[8];
  float Flex_Points_Y[8];
  int32_t Flex_Count;
  int32_t Charstring_Depth;
  uint8_t In_Seac;
  float Default_Matrix[9];
  PS_String Current_File_Path;
  PS_String Last_Font_Key;
  VM_Zone zone;
  uint8_t Offset_Flag;
  uint8_t Trace_Enabled;
  uint8_t DSC_Enabled;
  PS_String Setup_Directory;
  PS_String Token_Buffer;
  uint8_t Stopped_Active;
  uint8_t Stop_Flag;
  uint8_t Exit_Flag;
  int32_t Proc_Depth;
  Signet* Char_Signet;
  TGF_Signet_List* Color_Signet_List;
  float Document_BBox[4];
  int32_t Paint_Count;
  // Points the colour trees of an EPS import hold, and whether a later
  // contour was dropped because the trees were full (paintconv.h).
  int32_t Paint_Points;
  uint8_t Paint_Dropped;
  PS_Item* Black_Generation;
  PS_Item* Undercolor_Removal;
  PS_Progress_Callback Progress_Callback;
  PS_Poll_Callback Poll_Callback;
  PS_Read_Policy Read_Policy;
  // Execution limits: every loop step is one operation (exec.h).
  int64_t Operation_Budget;
  int64_t Operation_Count;
  int64_t Time_Limit_Ms;
  int64_t Deadline_Ns;  // steady clock
  int32_t Limit_Reached;  // PS_Limit_Kind
};

// Blocks of the context's zone (the general heap without a context).
inline VM_Zone PS_Zone(const Environment* env) { return env ? env->zone : nullptr; }
template <class T>
inline void PS_Get_Mem(Environment* env, int64_t length, T** variable) {
  VM_Get_Mem(length, variable, PS_Zone(env));
}
template <class T>
inline void PS_Free_Mem(Environment* env, int64_t length, T** variable) {
  VM_Free_Mem(length, variable, PS_Zone(env));
}

// Constructors: the item made has no reference yet; null when the zone
// refuses a block.
PS_Item* PS_Create_Integer_Item(Environment* env, int32_t value);
PS_Item* PS_Create_Real_Item(Environment* env, float value);
PS_Item* PS_Create_Boolean_Item(Environment* env, bool value);
PS_Item* PS_Create_String_Item_Of_Length(Environment* env, int32_t length);
PS_Item* PS_Create_String_Item(Environment* env, const PS_String& text);
PS_Item* PS_Create_Array_Item(Environment* env, int32_t count);
PS_Item* PS_Create_Dict_Item(Environment* env, int32_t capacityRequest);
PS_Item* PS_Create_Stack_Item(Environment* env, int32_t capacity);
PS_Item* PS_Create_Counted_Stack_Item(Environment* env, int32_t capacity);
PS_Item* PS_Create_Operator_Item(Environment* env, int32_t code);
PS_Item* PS_Create_Name_Item(Environment* env, const PS_String& text);
PS_Item* PS_Create_Exec_Name_Item(Environment* env, const PS_String& text);
PS_Item* PS_Create_Null_Item(Environment* env);
PS_Item* PS_Create_Mark_Item(Environment* env);
PS_Item* PS_Create_Proc_Mark_Item(Environment* env);
PS_Item* PS_Create_Sub_Array_Item(Environment* env, PS_Item* array, int32_t start, int32_t length);
PS_Item* PS_Create_Sub_String_Item(Environment* env, PS_Item* string, int32_t start, int32_t length);
PS_Item* PS_Create_Dict_Alias_Item(Environment* env, PS_Item* dict);
PS_Item* PS_Create_GState_Item(Environment* env);

int32_t PS_Add_Ref(PS_Item* item);
void PS_Release_Item(Environment* env, PS_Item** item);
void PS_Free_Item(Environment* env, PS_Item** item);

int32_t PS_Item_Start(const PS_Item* item);
int32_t PS_Item_Length(const PS_Item* item);
PS_String PS_String_Value(const PS_Item* item);
float PS_Real_Value(const PS_Item* item);
// The element array of an array item's storage (before its start offset).
PS_Item** PS_Array_Elements(const PS_Item* item);
// Stores an element of an array item at a 1-based position inside the
// interval: the old element is released, the new one gains a reference.
void PS_Set_Array_Element(Environment* env, PS_Item* array, int32_t position, PS_Item* element);

// Stacks. A push onto a full stack stores nothing and is no error; an item
// no one held yet (a new one) is then released so that it does not leak.
// The result tells whether the item was stored.
bool PS_Push_Stack(Environment* env, PS_Item* stack, PS_Item* item);
PS_Item* PS_Pop_Stack(PS_Item* stack);
PS_Item* PS_Get_Stack_Item(PS_Item* stack, int32_t depth);
void PS_Clear_Stack(Environment* env, PS_Item* stack);
int32_t PS_Stack_Count(const PS_Item* stack);
PS_Item* PS_Check_Item_Type(Environment* env, PS_Item* item, uint16_t mask);

bool PS_Push_Oper_Stack(Environment* env, PS_Item* item);
PS_Item* PS_Pop_Oper_Stack(Environment* env);
PS_Item* PS_Get_Oper(Environment* env, int32_t depth);
void PS_Clear_Oper_Stack(Environment* env);
bool PS_Push_Dict_Stack(Environment* env, PS_Item* item);
PS_Item* PS_Pop_Dict_Stack(Environment* env);
PS_Item* PS_Get_Dict_Stack_Item(Environment* env, int32_t depth);
void PS_Clear_Dict_Stack(Environment* env);
bool PS_Push_Exec_Stack(Environment* env, PS_Item* item);
PS_Item* PS_Pop_Exec_Stack(Environment* env);
PS_Item* PS_Get_Exec_Stack_Item(Environment* env, int32_t depth);
void PS_Clear_Exec_Stack(Environment* env);
bool PS_Push_Graphic_Stack(Environment* env, PS_Item* item);
PS_Item* PS_Pop_Graphic_Stack(Environment* env);
void PS_Clear_Graphic_Stack(Environment* env);
bool PS_Push_T1_Oper_Stack(Environment* env, PS_Item* item);
PS_Item* PS_Pop_T1_Oper_Stack(Environment* env);
PS_Item* PS_Get_T1_Oper(Environment* env, int32_t depth);
void PS_Clear_T1_Oper_Stack(Environment* env);

// Path lists.
void PS_Free_Segment(Environment* env, PS_Segment** segment);
void PS_Free_Segment_List(Environment* env, PS_Segment** list);
void PS_Free_Subpath_List(Environment* env, PS_Subpath** list);
int32_t PS_Clear_Current_Path(Environment* env);

// The graphics state the context's PS_GState item holds.
PS_GState* PS_Current_GState(Environment* env);
// Sets up a fresh graphics-state record (zero-filled) with its start values.
void PS_Init_GState(Environment* env, PS_GState* state);
// Closes a file: the loaded bytes are released. Error item or null.
PS_Item* PS_Close_File(Environment* env, PS_Item* file);
// Hook for the per-item print of the debug dumps; writes nothing.
void PS_Print_Item(Environment* env, PS_Item* item);
