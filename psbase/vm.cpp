// Block allocator: counters, statistics line, signal line, memory zones and
// the diagnostic sink.
#include "psbase/vm.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

// Hands out zero-filled blocks from a capped zone or the general heap, and passes diagnostic text
// to one replaceable sink. A zone records each block with its length, so it can tell its own
// blocks from others and free the remainder when destroyed. A process-wide count runs beside the
// zones' own. A failed allocation reports itself through the same budgeted output path as ordinary
// text.
struct VM_Zone_Rec {
  int64_t cap = 0;
  int64_t used = 0;
  bool exhausted = false;
  std::unordered_map<void*, int64_t> blocks;
};

namespace {

struct Counters {
  int64_t inUse = 0;
  int64_t peak = 0;
  int64_t lastReported = 0;
};
Counters counters;

void stdoutSink(const char* text, size_t length, void*) {
  fwrite(text, 1, length, stdout);
  fflush(stdout);
}

PS_Output_Sink currentSink = stdoutSink;
void* currentContext = nullptr;
// Bytes that may still go out; -1 means no bound, and a bounded budget counts down to 0 and stays
// there.
int64_t outputBudget = -1;
bool outputExhausted = false;

}  // namespace

void PS_Set_Output_Sink(PS_Output_Sink sink, void* context) {
  currentSink = sink ? sink : stdoutSink;
  currentContext = sink ? context : nullptr;
}

void PS_Reset_Output_Sink() { PS_Set_Output_Sink(nullptr, nullptr); }

void PS_Write_Output(const char* text, size_t length) {
  // With a budget of 10, a write of 8 leaves 2; a following write of 5 then passes 2 bytes and
  // sets the mark. A write that exactly uses up the budget does not set it.
  if (outputBudget >= 0 && length > static_cast<uint64_t>(outputBudget)) {
    length = static_cast<size_t>(outputBudget);
    outputExhausted = true;
  }
  if (outputBudget >= 0) outputBudget -= static_cast<int64_t>(length);
  if (length) currentSink(text, length, currentContext);
}

void PS_Set_Output_Budget(int64_t bytes) {
  outputBudget = bytes < 0 ? -1 : bytes;
  outputExhausted = false;
}

bool PS_Output_Exhausted() { return outputExhausted; }

void PS_Write_Notice(const char* text, size_t length) { currentSink(text, length, currentContext); }

void PS_Write_Output(const std::string& text) { PS_Write_Output(text.data(), text.size()); }

void PS_Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The text is formatted twice, first to measure and then to fill. Each pass consumes its
  // argument list, so the measuring pass works on a copy.
  va_copy(copy, args);
  int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    vsnprintf(buffer.data(), buffer.size(), format, args);
    PS_Write_Output(buffer.data(), static_cast<size_t>(n));
  }
  va_end(args);
}

VM_Zone VM_Create_Zone(int64_t byteCap) {
  auto* zone = new VM_Zone_Rec;
  zone->cap = byteCap > 0 ? byteCap : 0;
  return zone;
}

void VM_Destroy_Zone(VM_Zone* zone) {
  if (!zone || !*zone) return;
  for (auto& [block, length] : (*zone)->blocks) {
    free(block);
    // Blocks freed with their zone must also leave the process-wide count, since VM_Free is not
    // called for them.
    counters.inUse -= length;
  }
  delete *zone;
  *zone = nullptr;
}

bool VM_Zone_Exhausted(VM_Zone zone) { return zone && zone->exhausted; }

int64_t VM_Zone_Bytes(VM_Zone zone) { return zone ? zone->used : 0; }

void* VM_Alloc(int64_t length, VM_Zone zone) {
  if (length <= 0) return nullptr;
  void* block = nullptr;
  if (zone) {
    // Comparing with the remaining room avoids a sum that could overflow. With a cap of 100 and 60
    // used, 40 bytes fit and 41 are refused.
    if (length <= zone->cap - zone->used) block = calloc(1, static_cast<size_t>(length));
    if (block) {
      zone->blocks.emplace(block, length);
      zone->used += length;
    } else {
      zone->exhausted = true;
    }
  } else if (static_cast<uint64_t>(length) <= SIZE_MAX) {
    block = calloc(1, static_cast<size_t>(length));
  }
  if (!block) {
    VM_Print_Statistics();
    LIB_Signal(0);
    return nullptr;
  }
  counters.inUse += length;
  if (counters.inUse > counters.peak) counters.peak = counters.inUse;
  return block;
}

void VM_Free(int64_t length, void* block, VM_Zone zone) {
  if (length <= 0 || !block) return;
  if (zone) {
    auto it = zone->blocks.find(block);
    if (it == zone->blocks.end()) {
      // The zone refuses a block it never handed out.
      LIB_Signal(0);
      return;
    }
    // The zone's count falls by the length it recorded, the process-wide one by the caller's, so
    // the caller must pass the length it requested.
    zone->used -= it->second;
    zone->blocks.erase(it);
  }
  free(block);
  counters.inUse -= length;
}

void VM_Clear(int64_t length, void* block) {
  if (length > 0 && block) memset(block, 0, static_cast<size_t>(length));
}

void VM_Copy_Fill(int64_t count, const void* source, int fill, int64_t length, void* destination) {
  if (length <= 0 || !destination) return;
  memset(destination, fill, static_cast<size_t>(length));
  if (count > 0 && source) memmove(destination, source, static_cast<size_t>(count < length ? count : length));
}

void VM_Print_Statistics() {
  // The second figure is the change since the previous report: 500 bytes and then 800 prints 300.
  // Reports made by failed allocations move that baseline too.
  PS_Printf("Used memory by VM_UTIL : %lld %lld (max: %lld)\n", static_cast<long long>(counters.inUse),
            static_cast<long long>(counters.inUse - counters.lastReported), static_cast<long long>(counters.peak));
  counters.lastReported = counters.inUse;
}

void LIB_Signal(int code) { PS_Printf("LIB_Signal -> %d\n", code); }

int64_t VM_Bytes_In_Use() { return counters.inUse; }
int64_t VM_Peak_Bytes() { return counters.peak; }
void VM_Reset_Statistics() { counters = Counters{}; }
