// cmap format-2 builder: the two-byte runs of each high byte are overlapped
// into one shared glyph index array wherever their code and glyph steps
// agree; each subHeader reaches its slice with its own idDelta.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/cmap.h"

namespace {

// One step of a run as a single symbol, for hashing and comparing.
inline uint64_t symbol(const SfntCmapRun* run, uint32_t j) {
  // Adding 1 keeps a symbol from being zero, and distinct step pairs still give distinct symbols,
  // at most 2^32.
  return (uint64_t(run->codeSteps[j]) << 16 | uint16_t(run->gidSteps[j])) + 1;
}

// Polynomial prefix hashes (mod 2^64) of a run's steps, so that any two
// stretches of steps compare in O(1) before the exact check.
struct StepHashes {
  static constexpr uint64_t kBase = 0x100000001B3ull;
  std::vector<uint64_t> prefix;  // prefix[i] = hash of steps [0, i)
  std::vector<uint64_t> power;   // power[i] = kBase^i

  explicit StepHashes(const SfntCmapRun* run) : prefix(run->stepCount + 1, 0), power(run->stepCount + 1, 1) {
    for (uint32_t j = 0; j < run->stepCount; ++j) {
      prefix[j + 1] = prefix[j] * kBase + symbol(run, j);
      power[j + 1] = power[j] * kBase;
    }
  }
  // Cancels the steps before from: for [1, 3) prefix[3] is s0*B^2 + s1*B + s2, and taking away
  // prefix[1]*B^2 leaves s1*B + s2.
  uint64_t of(uint32_t from, uint32_t to) const { return prefix[to] - prefix[from] * power[to - from]; }
};

// Overlap of run steps [lo, hi) with shared steps [lo + s, hi + s).
void overlap(const SfntCmapRun* run, const SfntCmapRun* shared, int32_t s, int64_t* lo, int64_t* hi) {
  *lo = std::max<int64_t>(0, -int64_t(s));
  *hi = std::min<int64_t>(run->stepCount, int64_t(shared->stepCount) - s);
}

// Tries shifts outward from the centred one. The overlap never grows with the distance from the
// centre, so the first shift that fits shares the most steps. With R = 2 and S = 5 the order is 1,
// 2, 0, 3, -1, 4, -2, 5.
int32_t findOverlap(const SfntCmapRun* run, const SfntCmapRun* shared, const StepHashes* runHash,
                    const StepHashes* sharedHash) {
  const int64_t R = run->stepCount, S = shared->stepCount;
  const int64_t s0 = (S - R) / 2;  // rounded toward zero
  auto fits = [&](int64_t s) {
    int64_t lo, hi;
    overlap(run, shared, int32_t(s), &lo, &hi);
    // With no common steps nothing can clash; the two runs still share one mapping.
    if (lo >= hi) return true;
    if (runHash && runHash->of(uint32_t(lo), uint32_t(hi)) != sharedHash->of(uint32_t(lo + s), uint32_t(hi + s)))
      return false;
    // Equal hashes are only a hint; this exact check decides, so a collision costs time and not
    // correctness.
    return SfntCmapRunMatchAt(run, shared, int32_t(s)) == 1;
  };
  // Rounding toward zero can leave s0 half a step off the true centre, so the nearer neighbour is
  // tried first: above s0 when S > R, below it when S < R.
  const bool downFirst = S < R;
  for (int64_t d = 0;; ++d) {
    const int64_t first = downFirst ? s0 - d : s0 + d, second = downFirst ? s0 + d : s0 - d;
    const bool firstIn = first >= -R && first <= S, secondIn = second >= -R && second <= S;
    if (!firstIn && !secondIn) break;
    if (firstIn && fits(first)) return int32_t(first);
    if (d && secondIn && fits(second)) return int32_t(second);
  }
  return int32_t(S);  // unreachable: the extreme shifts always fit
}

// Lays run over shared with its step 0 at shared step s and takes in the steps that stick out at
// either end. Returns 1, with both runs untouched, when the result would exceed the capacity.
int mergeAt(SfntCmapRun* run, SfntCmapRun* shared, int32_t s) {
  const int64_t R = run->stepCount, S = shared->stepCount;
  const int64_t newStart = std::min<int64_t>(0, s), newEnd = std::max<int64_t>(S, s + R);
  const int64_t newCount = newEnd - newStart;
  if (newCount > int64_t(shared->stepCapacity)) return 1;
  if (s >= 0) {
    int64_t offset = 0;
    for (int64_t t = 0; t < s; ++t) offset += shared->codeSteps[t];
    run->position = int32_t(shared->position + offset);
  } else {
    int64_t offset = 0;
    for (int64_t j = 0; j < -int64_t(s); ++j) offset += run->codeSteps[j];
    // Growing at the front lowers the origin instead of moving earlier runs, whose positions stay
    // valid. Code steps 1 and 3 in front turn origin 0 into -4.
    shared->position = int32_t(shared->position - offset);
    run->position = shared->position;
  }
  if (newStart < 0 || newEnd > S) {
    // Built aside first, because steps added in front move the existing ones within the same
    // buffers.
    std::vector<uint16_t> codes(static_cast<size_t>(newCount));
    std::vector<int16_t> gids(static_cast<size_t>(newCount));
    for (int64_t t = newStart; t < newEnd; ++t) {
      const size_t at = size_t(t - newStart);
      if (t >= 0 && t < S) {
        codes[at] = shared->codeSteps[t];
        gids[at] = shared->gidSteps[t];
      } else {
        codes[at] = run->codeSteps[t - s];
        gids[at] = run->gidSteps[t - s];
      }
    }
    if (newCount) {
      std::memcpy(shared->codeSteps, codes.data(), size_t(newCount) * sizeof(uint16_t));
      std::memcpy(shared->gidSteps, gids.data(), size_t(newCount) * sizeof(int16_t));
    }
    shared->stepCount = uint32_t(newCount);
  }
  // Codes and glyph values of the shared run, recomputed from its steps.
  int64_t codeSum = 0, acc = 1, low = 1;
  for (uint32_t t = 0; t < shared->stepCount; ++t) {
    codeSum += shared->codeSteps[t];
    acc += shared->gidSteps[t];
    low = std::min(low, acc);
  }
  shared->firstCode = 1;
  shared->lastCode = uint16_t(1 + codeSum);
  shared->entryCount = uint16_t(codeSum + 1);
  // The smallest value is lifted to 1, since 0 means no glyph. Glyph steps -3 and 5 give 1, -2, 3,
  // lifted to 4, 1, 6, so firstGid is 4 and lastGid 6.
  shared->firstGid = uint16_t(2 - low);
  shared->lastGid = uint16_t(acc + 1 - low);
  return 0;
}

}  // namespace

// A run of n mappings has n - 1 steps, so a single mapping needs no arrays and leaves null
// pointers and zero capacity.
SfntStatus SfntCmapRunInit(SfntCmapRun* run, uint32_t mappings) {
  std::memset(run, 0, sizeof(*run));
  if (mappings < 2) return SFNT_OK;
  run->codeSteps = static_cast<uint16_t*>(vyrmallocSized(uint64_t(mappings - 1) * sizeof(uint16_t)));
  run->gidSteps = static_cast<int16_t*>(vyrmallocSized(uint64_t(mappings - 1) * sizeof(int16_t)));
  if (!run->codeSteps || !run->gidSteps) {
    SfntCmapRunFree(run);
    return SFNT_ERR_NO_MEMORY;
  }
  run->stepCapacity = mappings - 1;
  return SFNT_OK;
}

// Zeroing afterwards makes a second call harmless, which the builder's release relies on after a
// failed init.
void SfntCmapRunFree(SfntCmapRun* run) {
  std::free(run->codeSteps);
  std::free(run->gidSteps);
  std::memset(run, 0, sizeof(*run));
}

// Codes must strictly ascend: an equal or lower code returns 1, as does a full run, and the run
// stays unchanged.
int SfntCmapRunAppend(SfntCmapRun* run, uint16_t code, uint16_t gid) {
  if (run->entryCount == 0) {
    run->firstCode = run->lastCode = code;
    run->firstGid = run->lastGid = gid;
    run->entryCount = 1;
    return 0;
  }
  if (code <= run->lastCode || run->stepCount >= run->stepCapacity) return 1;
  run->codeSteps[run->stepCount] = uint16_t(code - run->lastCode);
  // The step is kept modulo 2^16, as idDelta arithmetic wraps too: glyph 65000 followed by glyph 1
  // is stored as +537.
  run->gidSteps[run->stepCount] = int16_t(uint16_t(gid - run->lastGid));
  ++run->stepCount;
  run->lastCode = code;
  run->lastGid = gid;
  // This is the code span with its gaps, not the number of mappings: codes 0x8140 and 0x8143 give
  // 4.
  run->entryCount = uint16_t(run->lastCode - run->firstCode + 1);
  return 0;
}

int SfntCmapRunMatchAt(const SfntCmapRun* run, const SfntCmapRun* shared, int32_t shift) {
  int64_t lo, hi;
  overlap(run, shared, shift, &lo, &hi);
  for (int64_t j = lo; j < hi; ++j)
    if (run->codeSteps[j] != shared->codeSteps[j + shift] || run->gidSteps[j] != shared->gidSteps[j + shift])
      return 0;
  return 1;
}

int32_t SfntCmapRunFindOverlap(const SfntCmapRun* run, const SfntCmapRun* shared) {
  const StepHashes runHash(run), sharedHash(shared);
  return findOverlap(run, shared, &runHash, &sharedHash);
}

int SfntCmapRunMerge(SfntCmapRun* run, SfntCmapRun* shared) {
  return mergeAt(run, shared, SfntCmapRunFindOverlap(run, shared));
}

int SfntCmapCompareRunSpans(const void* a, const void* b) {
  const auto* x = static_cast<const SfntCmapRun*>(a);
  const auto* y = static_cast<const SfntCmapRun*>(b);
  return x->entryCount == y->entryCount ? 0 : (x->entryCount > y->entryCount ? -1 : 1);
}

int SfntCmapCompareRunCodes(const void* a, const void* b) {
  const auto* x = static_cast<const SfntCmapRun*>(a);
  const auto* y = static_cast<const SfntCmapRun*>(b);
  return x->firstCode == y->firstCode ? 0 : (x->firstCode < y->firstCode ? -1 : 1);
}

namespace {
// Wraps modulo 2^16: glyph 2 over array value 5 gives 65533, and 5 + 65533 wraps back to 2.
uint16_t idDeltaOf(const SfntCmapRun& run) { return uint16_t(run.firstGid - run.arrayValue); }
}  // namespace

// Returns j when no earlier run matches. position and arrayValue must be final by now. A two-byte
// run cannot match the single-byte one, whose position is below 256.
int32_t SfntCmapFindSameSubHeader(const SfntCmapRun* runs, int32_t j) {
  const SfntCmapRun& r = runs[j];
  for (int32_t i = 0; i < j; ++i) {
    const SfntCmapRun& e = runs[i];
    if ((e.firstCode & 0xFF) == (r.firstCode & 0xFF) && e.entryCount == r.entryCount &&
        idDeltaOf(e) == idDeltaOf(r) && e.position == r.position)
      return i;
  }
  return j;
}

SfntStatus SfntCmapBuildFormat2(const CmapMapping* items, int32_t count, uint8_t** body, uint32_t* length) {
  if (body) *body = nullptr;
  if (length) *length = 0;
  if (!body || !length || count < 0 || (count && !items)) return SFNT_ERR_BAD_DATA;
  uint32_t perHigh[256] = {};
  for (int32_t i = 0; i < count; ++i) {
    if (items[i].code > 0xFFFF) return SFNT_ERR_BAD_DATA;
    ++perHigh[items[i].code >> 8];
  }
  std::vector<SfntCmapRun> runs;
  SfntCmapRun shared;
  // Zeroed at once so that release can free it on an early exit that comes before its own init.
  std::memset(&shared, 0, sizeof(shared));
  auto release = [&]() {
    for (SfntCmapRun& r : runs) SfntCmapRunFree(&r);
    SfntCmapRunFree(&shared);
  };
  SfntStatus status = SFNT_OK;
  int runOfHigh[256];
  for (uint32_t h = 0; h < 256; ++h) {
    runOfHigh[h] = -1;
    if (!perHigh[h]) continue;
    runOfHigh[h] = int(runs.size());
    runs.emplace_back();
    if (SfntCmapRunInit(&runs.back(), perHigh[h]) != SFNT_OK) status = SFNT_ERR_NO_MEMORY;
  }
  // The steps of all runs together never number more than count, so a merge cannot run out of
  // room.
  if (status == SFNT_OK) status = SfntCmapRunInit(&shared, uint32_t(count) + 1);
  for (int32_t i = 0; i < count && status == SFNT_OK; ++i)
    if (SfntCmapRunAppend(&runs[runOfHigh[items[i].code >> 8]], uint16_t(items[i].code), items[i].gid))
      status = SFNT_ERR_BAD_DATA;  // codes not ascending: not a cleaned list
  if (status != SFNT_OK) {
    release();
    return status;
  }

  // Two-byte runs, largest first, into the shared run.
  std::vector<SfntCmapRun*> twoByte;
  // These pointers hold only until runs is sorted by code further down, which moves the elements.
  for (SfntCmapRun& r : runs)
    if (r.firstCode >= 256) twoByte.push_back(&r);
  // Equal spans keep their ascending high bytes, so the merge order is fixed for a given input.
  std::stable_sort(twoByte.begin(), twoByte.end(),
                   [](const SfntCmapRun* a, const SfntCmapRun* b) { return SfntCmapCompareRunSpans(a, b) < 0; });
  for (SfntCmapRun* r : twoByte) {
    if (SfntCmapRunMerge(r, &shared)) {
      release();
      return SFNT_ERR_NO_MEMORY;
    }
  }
  const bool anyShared = !twoByte.empty();
  int64_t sharedEntries = 0;
  std::vector<int64_t> codeAt, glyphAt;  // per shared mapping: code offset and glyph value
  bool sharedFits = true;
  if (anyShared) {
    codeAt.resize(shared.stepCount + 1);
    glyphAt.resize(shared.stepCount + 1);
    // The run's own firstGid and lastGid keep only 16 bits, so the range is worked out again here
    // at full width.
    int64_t acc = 1, low = 1, code = 0;
    codeAt[0] = 0;
    glyphAt[0] = 1;
    for (uint32_t t = 0; t < shared.stepCount; ++t) {
      code += shared.codeSteps[t];
      acc += shared.gidSteps[t];
      codeAt[t + 1] = code;
      glyphAt[t + 1] = acc;
      low = std::min(low, acc);
    }
    for (int64_t& g : glyphAt) {
      g += 1 - low;
      // A value past 16 bits could wrap to the 0 that means no glyph.
      if (g > 0xFFFF) sharedFits = false;
    }
    sharedEntries = code + 1;
  }

  // Array layout: entries 0..255 for single-byte codes, then the shared run,
  // or, when its glyph values would not fit 16 bits, one plain slice per run.
  std::vector<uint16_t> glyphArray(256, 0);
  std::sort(runs.begin(), runs.end(),
            [](const SfntCmapRun& a, const SfntCmapRun& b) { return SfntCmapCompareRunCodes(&a, &b) < 0; });
  if (sharedFits) {
    glyphArray.resize(size_t(256 + sharedEntries), 0);
    for (size_t t = 0; t < codeAt.size(); ++t) glyphArray[size_t(256 + codeAt[t])] = uint16_t(glyphAt[t]);
  }
  for (SfntCmapRun& r : runs) {
    if (r.firstCode < 256) {
      r.position = r.firstCode;
    } else if (sharedFits) {
      // position changes its meaning here, from shared coordinates to an index into glyphArray:
      // origin -4 and position 2 give 262.
      r.position = 256 + (r.position - shared.position);
    } else {
      // A plain slice holds the real glyphs, so the idDelta of such a run comes out as 0.
      r.position = int32_t(glyphArray.size());
      glyphArray.resize(glyphArray.size() + r.entryCount, 0);
      uint32_t code = r.firstCode;
      uint16_t gid = r.firstGid;
      glyphArray[size_t(r.position)] = gid;
      for (uint32_t j = 0; j < r.stepCount; ++j) {
        code += r.codeSteps[j];
        gid = uint16_t(gid + r.gidSteps[j]);
        glyphArray[size_t(r.position) + (code - r.firstCode)] = gid;
      }
    }
  }
  // Single-byte codes sit at their own entries.
  for (int32_t i = 0; i < count && items[i].code < 256; ++i) glyphArray[items[i].code] = items[i].gid;
  // The first code of a run is mapped, so its entry is the one idDelta is measured from.
  for (SfntCmapRun& r : runs) r.arrayValue = glyphArray[size_t(r.position)];

  // subHeaders: 0 is the single-byte run's (or an empty one), then one per
  // run unless an equal earlier one can be shared.
  const bool haveSingle = !runs.empty() && runs[0].firstCode < 256;
  struct Header {
    uint16_t firstCode, entryCount, idDelta;
    uint32_t position;
  };
  std::vector<Header> headers;
  std::vector<int32_t> headerOf(runs.size(), 0);
  // A key of 0 selects subHeader 0 and marks a single-byte code, so that subHeader must exist even
  // without such codes and must not serve a two-byte run.
  if (!haveSingle) headers.push_back({0, 0, 0, 0});
  for (size_t j = 0; j < runs.size(); ++j) {
    const int32_t same = SfntCmapFindSameSubHeader(runs.data(), int32_t(j));
    if (same != int32_t(j)) {
      headerOf[j] = headerOf[size_t(same)];
      continue;
    }
    const SfntCmapRun& r = runs[j];
    headerOf[j] = int32_t(headers.size());
    headers.push_back({uint16_t(r.firstCode & 0xFF), r.entryCount, idDeltaOf(r), uint32_t(r.position)});
  }
  const uint64_t words = 256 + 4 * headers.size() + glyphArray.size();
  // The 6 bytes are format, length and language, which leaves room for 32764 words.
  if (2 * words + 6 > 0xFFFF) {
    release();
    return SFNT_ERR_BAD_DATA;  // the 16-bit length field could not hold it
  }
  std::vector<uint16_t> out(size_t(words), 0);
  for (size_t j = 0; j < runs.size(); ++j) {
    // Keys are byte offsets and a subHeader takes 8 bytes; high bytes without codes keep key 0.
    runs[j].subHeaderOffset = uint16_t(8 * headerOf[j]);
    if (runs[j].firstCode >= 256) out[runs[j].firstCode >> 8] = runs[j].subHeaderOffset;
  }
  const uint64_t arrayWord = 256 + 4 * headers.size();
  for (size_t i = 0; i < headers.size(); ++i) {
    const uint64_t at = 256 + 4 * i;
    out[at] = headers[i].firstCode;
    out[at + 1] = headers[i].entryCount;
    out[at + 2] = headers[i].idDelta;
    // Byte distance from this very word to the slice. With two subHeaders, the second at word 260,
    // the array at 264 and position 256, it is 2 * (520 - 263) = 514.
    out[at + 3] = uint16_t(2 * (arrayWord + headers[i].position - (at + 3)));
  }
  std::copy(glyphArray.begin(), glyphArray.end(), out.begin() + ptrdiff_t(arrayWord));
  // out now holds everything, so the failure return below has no run left to free.
  release();

  auto* bytes = static_cast<uint8_t*>(vyrmallocSized(SfntRound4(2 * words)));
  if (!bytes) return SFNT_ERR_NO_MEMORY;
  std::memcpy(bytes, out.data(), size_t(2 * words));
  *body = bytes;
  *length = uint32_t(2 * words);
  return SFNT_OK;
}
