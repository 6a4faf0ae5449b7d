// Block allocator of the PostScript engine and the contour geometry library.
// Blocks are zero-filled, carry no header (the owner passes the length back
// on release) and are counted in process-wide counters; a block comes from a
// memory zone (an arena with a byte cap) or from the general heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

// The text sink of every diagnostic line of the engine and the geometry
// library. The default writes to standard output and flushes; tests install
// their own to read the lines.
using PS_Output_Sink = void (*)(const char* text, size_t length, void* context);
void PS_Set_Output_Sink(PS_Output_Sink sink, void* context);
void PS_Reset_Output_Sink();
void PS_Write_Output(const char* text, size_t length);
void PS_Write_Output(const std::string& text);
// printf-style formatting into the sink.
void PS_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// What the writes above may still hand to the sink (negative: no bound). A
// write past it is cut at the bound and marks the output exhausted, so that
// a program printing in a loop cannot fill memory or disk; setting a budget
// clears the mark. A notice goes to the sink whatever the budget.
void PS_Set_Output_Budget(int64_t bytes);
bool PS_Output_Exhausted();
void PS_Write_Notice(const char* text, size_t length);

// A memory zone: its blocks are counted against a byte cap. A request past
// the cap fails like an exhausted heap and marks the zone exhausted;
// destroying the zone frees every block still in it.
struct VM_Zone_Rec;
using VM_Zone = VM_Zone_Rec*;

VM_Zone VM_Create_Zone(int64_t byteCap);
void VM_Destroy_Zone(VM_Zone* zone);
bool VM_Zone_Exhausted(VM_Zone zone);
int64_t VM_Zone_Bytes(VM_Zone zone);

void* VM_Alloc(int64_t length, VM_Zone zone);
void VM_Free(int64_t length, void* block, VM_Zone zone);
void VM_Clear(int64_t length, void* block);
void VM_Copy_Fill(int64_t count, const void* source, int fill, int64_t length, void* destination);
void VM_Print_Statistics();
void LIB_Signal(int code);

// Counters (bytes in use, peak, bytes in use at the previous report).
int64_t VM_Bytes_In_Use();
int64_t VM_Peak_Bytes();
// Tests start from a known state.
void VM_Reset_Statistics();

template <class T>
inline void VM_Get_Mem(int64_t length, T** variable, VM_Zone zone = nullptr) {
  *variable = static_cast<T*>(VM_Alloc(length, zone));
}

template <class T>
inline void VM_Free_Mem(int64_t length, T** variable, VM_Zone zone = nullptr) {
  VM_Free(length, static_cast<void*>(const_cast<std::remove_cv_t<T>*>(*variable)), zone);
  *variable = nullptr;
}

template <class T>
inline T* VM_Realloc_Mem(int64_t oldLength, int64_t newLength, T** variable, VM_Zone zone = nullptr) {
  void* fresh = nullptr;
  if (newLength > 0) {
    fresh = VM_Alloc(newLength, zone);
    if (fresh && oldLength > 0 && *variable) VM_Copy_Fill(oldLength, *variable, 0, newLength, fresh);
  }
  if (oldLength > 0) VM_Free(oldLength, *variable, zone);
  *variable = static_cast<T*>(fresh);
  return *variable;
}
