// The subroutiniser of the CFF writer (see cffsubr.h).
#include "platform/cff/cffsubr.h"

#include <algorithm>
#include <cstring>

#include "platform/cff/cffops.h"
#include "platform/cff/cffparse.h"

namespace {

constexpr float kNever = 1e30f;
// The most candidates a parse weighs at one token.
constexpr uint8_t kMaxPerToken = 16;

// Token boundaries of one Type 2 charstring: a number, an operator, or a
// hint/counter mask operator with its mask bytes. False on a malformed
// program or one that already calls or returns.
bool splitTokens(const uint8_t* p, uint32_t n, std::vector<uint32_t>* starts) {
  uint32_t i = 0, args = 0, stems = 0;
  while (i < n) {
    starts->push_back(i);
    const uint8_t b = p[i];
    if (b >= 32 || b == 28 || b == 255) {
      i += b == 28 ? 3 : b == 255 ? 5 : b >= 247 ? 2 : 1;
      if (i > n) return false;
      ++args;
      continue;
    }
    ++i;
    int op = b;
    if (b == cffop::kEscapeByte) {
      if (i >= n) return false;
      op = cffop::kEscape + p[i++];
    }
    switch (op) {
      case cffop::kHStem: case cffop::kVStem: case cffop::kHStemHm: case cffop::kVStemHm:
        stems += args / 2;
        break;
      case cffop::kHintMask: case cffop::kCntrMask:  // implicit vstems, then the mask
        stems += args / 2;
        if (stems > uint32_t(cffparse::kMaxStems)) return false;
        i += (stems + 7) / 8;
        if (i > n) return false;
        break;
      case cffop::kCallSubr: case cffop::kCallGSubr: case cffop::kReturn:
        return false;
      default: break;
    }
    args = 0;
  }
  return true;
}

uint32_t numberSize(int32_t v) {
  if (v >= -107 && v <= 107) return 1;
  if (v >= -1131 && v <= 1131) return 2;
  return 3;
}

void putNumber(std::vector<uint8_t>& b, int32_t v) {
  if (v >= -107 && v <= 107) {
    b.push_back(uint8_t(v + 139));
  } else if (v >= 108 && v <= 1131) {
    b.push_back(uint8_t((v - 108) / 256 + 247));
    b.push_back(uint8_t((v - 108) % 256));
  } else if (v >= -1131 && v <= -108) {
    b.push_back(uint8_t((-v - 108) / 256 + 251));
    b.push_back(uint8_t((-v - 108) % 256));
  } else {
    b.push_back(28);
    b.push_back(uint8_t(uint16_t(v) >> 8));
    b.push_back(uint8_t(v));
  }
}

// Positions of an INDEX of count entries, cheapest number first.
std::vector<uint32_t> slotOrder(size_t count) {
  const int32_t bias = cffSubrBias(count);
  std::vector<uint32_t> order(count);
  for (size_t k = 0; k < count; ++k) order[k] = uint32_t(k);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return numberSize(int32_t(a) - bias) < numberSize(int32_t(b) - bias);
  });
  return order;
}

// Suffix array by induced sorting (SA-IS), linear time; s holds values in
// [0, upper].
std::vector<int32_t> suffixArray(const std::vector<int32_t>& s, int32_t upper) {
  const int32_t n = int32_t(s.size());
  if (n == 0) return {};
  if (n == 1) return {0};
  if (n == 2) return s[0] < s[1] ? std::vector<int32_t>{0, 1} : std::vector<int32_t>{1, 0};
  std::vector<int32_t> sa(s.size());
  std::vector<uint8_t> ls(s.size(), 0);  // 1: S-type
  for (int32_t i = n - 2; i >= 0; --i) ls[i] = s[i] == s[i + 1] ? ls[i + 1] : s[i] < s[i + 1];
  std::vector<int32_t> sumL(size_t(upper) + 2, 0), sumS(size_t(upper) + 2, 0);
  for (int32_t i = 0; i < n; ++i) {
    if (!ls[i]) ++sumS[s[i]];
    else ++sumL[s[i] + 1];
  }
  for (int32_t i = 0; i <= upper; ++i) {
    sumS[i] += sumL[i];
    if (i < upper) sumL[i + 1] += sumS[i];
  }
  std::vector<int32_t> buf(size_t(upper) + 2);
  auto induce = [&](const std::vector<int32_t>& lms) {
    std::fill(sa.begin(), sa.end(), -1);
    std::copy(sumS.begin(), sumS.end(), buf.begin());
    for (int32_t d : lms)
      if (d != n) sa[buf[s[d]]++] = d;
    std::copy(sumL.begin(), sumL.end(), buf.begin());
    sa[buf[s[n - 1]]++] = n - 1;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t v = sa[i];
      if (v >= 1 && !ls[v - 1]) sa[buf[s[v - 1]]++] = v - 1;
    }
    std::copy(sumL.begin(), sumL.end(), buf.begin());
    for (int32_t i = n - 1; i >= 0; --i) {
      const int32_t v = sa[i];
      if (v >= 1 && ls[v - 1]) sa[--buf[s[v - 1] + 1]] = v - 1;
    }
  };
  std::vector<int32_t> lmsMap(size_t(n) + 1, -1);
  std::vector<int32_t> lms;
  for (int32_t i = 1; i < n; ++i)
    if (!ls[i - 1] && ls[i]) {
      lmsMap[i] = int32_t(lms.size());
      lms.push_back(i);
    }
  const int32_t m = int32_t(lms.size());
  induce(lms);
  if (m) {
    std::vector<int32_t> sorted;
    sorted.reserve(lms.size());
    for (int32_t v : sa)
      if (lmsMap[v] != -1) sorted.push_back(v);
    std::vector<int32_t> rec(lms.size());
    int32_t recUpper = 0;
    rec[lmsMap[sorted[0]]] = 0;
    for (int32_t i = 1; i < m; ++i) {
      int32_t l = sorted[i - 1], r = sorted[i];
      const int32_t endL = lmsMap[l] + 1 < m ? lms[lmsMap[l] + 1] : n;
      const int32_t endR = lmsMap[r] + 1 < m ? lms[lmsMap[r] + 1] : n;
      bool same = true;
      if (endL - l != endR - r) {
        same = false;
      } else {
        while (l < endL && s[l] == s[r]) {
          ++l;
          ++r;
        }
        if (l == n || r == n || s[l] != s[r]) same = false;
      }
      if (!same) ++recUpper;
      rec[lmsMap[sorted[i]]] = recUpper;
    }
    const std::vector<int32_t> recSa = suffixArray(rec, recUpper);
    for (int32_t i = 0; i < m; ++i) sorted[i] = lms[recSa[i]];
    induce(sorted);
  }
  return sa;
}

// Kasai's LCP: lcp[k] is the common prefix of sa[k - 1] and sa[k].
std::vector<uint32_t> lcpArray(const std::vector<int32_t>& s, const std::vector<int32_t>& sa) {
  const size_t n = s.size();
  std::vector<uint32_t> rank(n), lcp(n, 0);
  for (size_t k = 0; k < n; ++k) rank[sa[k]] = uint32_t(k);
  uint32_t h = 0;
  for (size_t i = 0; i < n; ++i) {
    if (rank[i] > 0) {
      const size_t j = sa[rank[i] - 1];
      while (i + h < n && j + h < n && s[i + h] == s[j + h]) ++h;
      lcp[rank[i]] = h;
      if (h > 0) --h;
    } else {
      h = 0;
    }
  }
  return lcp;
}

// A token's bytes as a key: up to 15 bytes and the length.
struct TokenKey {
  uint64_t a = 0, b = 0;
  bool operator==(const TokenKey& o) const { return a == o.a && b == o.b; }
};

TokenKey keyOf(const uint8_t* p, uint32_t len) {
  uint8_t buf[16] = {};
  std::memcpy(buf, p, len);
  buf[15] = uint8_t(len);
  TokenKey k;
  std::memcpy(&k.a, buf, 8);
  std::memcpy(&k.b, buf + 8, 8);
  return k;
}

// Open-addressing map from token keys to dense ids.
struct TokenIds {
  std::vector<TokenKey> keys;
  std::vector<uint32_t> ids;  // UINT32_MAX: empty
  size_t used = 0;
  uint32_t next = 0;

  static size_t hashOf(const TokenKey& k) {
    uint64_t h = k.a * 0x9E3779B97F4A7C15ull ^ (k.b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    return size_t(h ^ (h >> 29));
  }
  void grow() {
    const size_t size = keys.empty() ? 4096 : keys.size() * 2;
    std::vector<TokenKey> oldKeys(size);
    std::vector<uint32_t> oldIds(size, UINT32_MAX);
    oldKeys.swap(keys);
    oldIds.swap(ids);
    for (size_t i = 0; i < oldIds.size(); ++i)
      if (oldIds[i] != UINT32_MAX) place(oldKeys[i], oldIds[i]);
  }
  void place(const TokenKey& k, uint32_t id) {
    size_t h = hashOf(k) & (keys.size() - 1);
    while (ids[h] != UINT32_MAX) h = (h + 1) & (keys.size() - 1);
    keys[h] = k;
    ids[h] = id;
  }
  uint32_t id(const TokenKey& k) {
    if ((used + 1) * 2 > keys.size()) grow();
    size_t h = hashOf(k) & (keys.size() - 1);
    while (ids[h] != UINT32_MAX) {
      if (keys[h] == k) return ids[h];
      h = (h + 1) & (keys.size() - 1);
    }
    keys[h] = k;
    ids[h] = next;
    ++used;
    return next++;
  }
};

struct Candidate {
  uint32_t start;   // an occurrence in the token sequence
  uint32_t length;  // tokens
  uint32_t bytes;
  uint32_t freq;    // occurrences
};

// Everything the rounds share.
struct Work {
  const uint8_t* const* glyphs;
  std::vector<uint32_t> glyphStart;  // first token of each glyph (one more at the end)
  std::vector<uint32_t> tokOffset;   // byte offset of each token in its glyph
  std::vector<uint8_t> tokBytes;     // length of each token (0 for the glyph-end mark)
  std::vector<uint32_t> tokGlyph;
  std::vector<Candidate> cands;
  std::vector<uint32_t> occStart, occ;  // candidates starting at each token
  std::vector<float> callCost;  // the call's bytes at the candidate's rank
  std::vector<float> price;     // what the parse counts for a call
  std::vector<uint8_t> height;         // nesting of each candidate's body (final passes)
  // Once the INDEXes are known: each candidate's INDEX (0 global, 1 + fd
  // local) and the one local INDEX a parse may call besides the global one
  // (every one with callAny).
  std::vector<int32_t> where;
  int32_t localIndex = 0;
  bool callAny = true;
  // Work of the parses since the phase began, and its bound: past it a
  // span is taken as it stands (bodies nested in bodies could otherwise
  // make a phase quadratic in a run repeated within itself).
  uint64_t work = 0, workLimit = 0;
  // Scratch of the parse.
  std::vector<float> cost;
  std::vector<int32_t> choice;

  // The glyphs' font DICTs (null: all 0) and how many there are.
  const uint8_t* fds = nullptr;
  size_t count = 0;
  int fdCount = 1;
  // Per candidate, while they compete: calls counted by the last parses,
  // the bytes of its body as parsed, the uses of the round before, and the
  // candidates it calls.
  std::vector<uint32_t> uses;
  std::vector<float> bodyCost;
  std::vector<float> usesBefore;
  std::vector<std::vector<uint32_t>> calls;
  std::vector<uint32_t> byLength;  // longest first (a caller before its callees)
  std::vector<uint32_t> chosen;    // ranked by use
  std::vector<uint32_t> order;     // slot order of the chosen ones' INDEXes
  // Once the INDEXes are known: their members in INDEX order ([0] global,
  // [1 + fd] local) and each candidate's subroutine number.
  std::vector<std::vector<uint32_t>> members;
  std::vector<int32_t> number;

  uint32_t glyphTokens(size_t g) const { return glyphStart[g + 1] - 1 - glyphStart[g]; }
  uint8_t fdOfGlyph(size_t g) const { return fds ? fds[g] : 0; }

  // Shortest encoding of tokens [a, a + m), exclude never called, callees
  // limited to bodies below maxHeight. Calls go to visit(candidate).
  template <typename Visit>
  float parse(uint32_t a, uint32_t m, int64_t exclude, int maxHeight, Visit visit) {
    if (cost.size() < m + 1) {
      cost.resize(m + 1);
      choice.resize(m + 1);
    }
    cost[m] = 0;
    const bool weigh = work < workLimit;
    work += m;
    for (int64_t i = int64_t(m) - 1; i >= 0; --i) {
      const uint32_t at = a + uint32_t(i);
      float best = cost[i + 1] + float(tokBytes[at]);
      int32_t pick = -1;
      const uint32_t first = occStart[at], last = weigh ? occStart[at + 1] : first;
      work += last - first;
      for (uint32_t o = first; o < last; ++o) {
        const uint32_t c = occ[o];
        const uint32_t len = cands[c].length;
        if (uint64_t(i) + len > m || c == exclude || price[c] >= kNever) continue;
        if (maxHeight > 0 && height[c] >= maxHeight) continue;
        if (!callAny && where[c] != 0 && where[c] != localIndex) continue;
        const float v = price[c] + cost[i + len];
        if (v < best) {
          best = v;
          pick = int32_t(c);
        }
      }
      cost[i] = best;
      choice[i] = pick;
    }
    for (uint32_t i = 0; i < m;) {
      if (choice[i] < 0) {
        ++i;
      } else {
        visit(uint32_t(choice[i]));
        i += cands[uint32_t(choice[i])].length;
      }
    }
    return cost[0];
  }
};

// Call cost (number and operator) of the subroutine ranked r among count,
// with two INDEXes sharing them (order: slotOrder of half the count).
float rankCost(size_t r, size_t count, const std::vector<uint32_t>& order) {
  const size_t slot = r / 2;
  const int32_t bias = cffSubrBias((count + 1) / 2);
  return float(numberSize(int32_t(slot < order.size() ? order[slot] : slot) - bias) + 1);
}

// Tokens of every glyph, each glyph closed by a mark of its own; the flat
// bytes in *before. False on a glyph that cannot be split or names an FD
// beyond the count.
bool tokenise(Work& w, const uint32_t* lengths, uint64_t* before) {
  w.glyphStart.resize(w.count + 1);
  std::vector<uint32_t> starts;
  for (size_t g = 0; g < w.count; ++g) {
    if (w.fds && w.fds[g] >= w.fdCount) return false;
    w.glyphStart[g] = uint32_t(w.tokOffset.size());
    starts.clear();
    if (!splitTokens(w.glyphs[g], lengths[g], &starts)) return false;
    for (size_t k = 0; k < starts.size(); ++k) {
      const uint32_t end = k + 1 < starts.size() ? starts[k + 1] : lengths[g];
      w.tokOffset.push_back(starts[k]);
      w.tokBytes.push_back(uint8_t(end - starts[k]));
      w.tokGlyph.push_back(uint32_t(g));
    }
    w.tokOffset.push_back(lengths[g]);  // the glyph-end mark
    w.tokBytes.push_back(0);
    w.tokGlyph.push_back(uint32_t(g));
    *before += lengths[g];
    if (w.tokOffset.size() > (1u << 30)) return false;
  }
  w.glyphStart[w.count] = uint32_t(w.tokOffset.size());
  return true;
}

// Token ids: equal bytes, equal id; each glyph-end mark an id of its own.
// *upper: the largest id.
std::vector<int32_t> tokenSequence(const Work& w, int32_t* upper) {
  const size_t n = w.tokOffset.size();
  std::vector<int32_t> seq(n);
  TokenIds ids;
  for (size_t t = 0; t < n; ++t)
    if (w.tokBytes[t]) seq[t] = int32_t(ids.id(keyOf(w.glyphs[w.tokGlyph[t]] + w.tokOffset[t], w.tokBytes[t])));
  int32_t mark = int32_t(ids.next);
  for (size_t t = 0; t < n; ++t)
    if (!w.tokBytes[t]) seq[t] = mark++;
  *upper = mark - 1;
  return seq;
}

// A repeat: suffix array rows [left, right] share a prefix.
struct Interval {
  uint32_t left, right;
  int64_t saving;
};

// Candidates: the LCP intervals (repeats with every occurrence) whose
// estimated saving is positive.
std::vector<Interval> findIntervals(Work& w, const std::vector<int32_t>& seq, const std::vector<int32_t>& sa) {
  const size_t n = seq.size();
  std::vector<uint64_t> prefix(n + 1, 0);
  for (size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + w.tokBytes[i];
  std::vector<Interval> found;
  const std::vector<uint32_t> lcp = lcpArray(seq, sa);
  struct Open {
    uint32_t lcp, left;
  };
  std::vector<Open> stack;
  stack.push_back({0, 0});
  auto consider = [&](uint32_t len, uint32_t left, uint32_t right) {
    const uint32_t freq = right - left + 1;
    if (len == 0 || freq < 2) return;
    const uint64_t bytes = prefix[sa[left] + len] - prefix[sa[left]];
    if (bytes < 3 || bytes > 65535) return;
    const int64_t saving = int64_t(freq) * (int64_t(bytes) - 2) - int64_t(bytes) - 3;
    if (saving <= 0) return;
    found.push_back(Interval{left, right, saving});
    w.cands.push_back(Candidate{uint32_t(sa[left]), len, uint32_t(bytes), freq});
  };
  for (uint32_t k = 1; k <= n; ++k) {
    const uint32_t cur = k < n ? lcp[k] : 0;
    uint32_t left = k - 1;
    while (stack.back().lcp > cur) {
      const Open top = stack.back();
      stack.pop_back();
      consider(top.lcp, top.left, k - 1);
      left = top.left;
    }
    if (stack.back().lcp < cur) stack.push_back({cur, left});
  }
  return found;
}

// The most promising first, as many as the budgets hold: occurrences and
// body tokens in all, and candidates starting at one token (so a run
// repeated within itself cannot make the parses quadratic). Fills the
// occurrence lists of each token.
void keepCandidates(Work& w, const std::vector<Interval>& found, const std::vector<int32_t>& sa) {
  const size_t n = sa.size();
  std::vector<uint32_t> rankOf(found.size());
  for (uint32_t i = 0; i < found.size(); ++i) rankOf[i] = i;
  std::sort(rankOf.begin(), rankOf.end(), [&](uint32_t x, uint32_t y) {
    return found[x].saving != found[y].saving ? found[x].saving > found[y].saving : x < y;
  });
  const uint64_t budget = std::max<uint64_t>(4000000, 3 * uint64_t(n));
  uint64_t total = 0;
  size_t usable = 0;
  for (; usable < rankOf.size(); ++usable) {
    const Interval& iv = found[rankOf[usable]];
    total += iv.right - iv.left + 1;
    if (total > budget) break;
  }
  rankOf.resize(usable);
  std::vector<Candidate> kept;
  kept.reserve(rankOf.size());
  w.occStart.assign(n + 1, 0);
  std::vector<uint8_t> atToken(n, 0);
  for (uint32_t i : rankOf)
    for (uint32_t k = found[i].left; k <= found[i].right; ++k)
      if (atToken[size_t(sa[k])] < kMaxPerToken) {
        ++atToken[size_t(sa[k])];
        ++w.occStart[size_t(sa[k]) + 1];
      }
  for (size_t i = 1; i <= n; ++i) w.occStart[i] += w.occStart[i - 1];
  w.occ.resize(w.occStart[n]);
  std::vector<uint32_t> fill(w.occStart.begin(), w.occStart.end() - 1);
  for (uint32_t i : rankOf) {
    const uint32_t id = uint32_t(kept.size());
    kept.push_back(w.cands[i]);
    for (uint32_t k = found[i].left; k <= found[i].right; ++k)
      if (fill[size_t(sa[k])] < w.occStart[size_t(sa[k]) + 1]) w.occ[fill[size_t(sa[k])]++] = id;
  }
  w.cands.swap(kept);
}

void findCandidates(Work& w) {
  int32_t upper = 0;
  const std::vector<int32_t> seq = tokenSequence(w, &upper);
  const std::vector<int32_t> sa = suffixArray(seq, upper);
  const std::vector<Interval> found = findIntervals(w, seq, sa);
  keepCandidates(w, found, sa);
}

// What a parse counts for a call: its call cost, and while the candidates
// compete (share) its part of the body by the uses of the round before, so
// shared runs win over pairs.
void setPrices(Work& w, bool share) {
  for (uint32_t c = 0; c < w.cands.size(); ++c)
    w.price[c] = w.callCost[c] >= kNever ? kNever
                 : share ? w.callCost[c] + (w.bodyCost[c] + 3.0f) / std::max(w.usesBefore[c], 1.0f)
                         : w.callCost[c];
}

// The calls of every glyph's parse counted afresh.
void parseGlyphs(Work& w, int maxHeight) {
  std::fill(w.uses.begin(), w.uses.end(), 0);
  w.work = 0;
  for (size_t g = 0; g < w.count; ++g)
    w.parse(w.glyphStart[g], w.glyphTokens(g), -1, maxHeight, [&](uint32_t c) { ++w.uses[c]; });
}

// Candidates ordered by length, shortest or longest first, ties by number.
void sortByLength(const Work& w, std::vector<uint32_t>& list, bool shortestFirst) {
  std::sort(list.begin(), list.end(), [&](uint32_t x, uint32_t y) {
    const uint32_t lx = w.cands[x].length, ly = w.cands[y].length;
    return lx != ly ? (shortestFirst ? lx < ly : lx > ly) : x < y;
  });
}

// Candidates ordered by use, most used first, ties by number.
void sortByUse(const Work& w, std::vector<uint32_t>& list) {
  std::sort(list.begin(), list.end(),
            [&](uint32_t x, uint32_t y) { return w.uses[x] != w.uses[y] ? w.uses[x] > w.uses[y] : x < y; });
}

// Ranks the subroutines worth their body by use and prices their calls.
void rankChosen(Work& w, bool reentry) {
  const size_t nc = w.cands.size();
  w.chosen.clear();
  for (uint32_t c = 0; c < nc; ++c) {
    if (w.uses[c] < 2 || w.callCost[c] >= kNever) continue;
    const float saving = float(w.uses[c]) * (w.bodyCost[c] - w.callCost[c]) - (w.bodyCost[c] + 3.0f);
    if (saving > 0) w.chosen.push_back(c);
  }
  sortByUse(w, w.chosen);
  if (w.chosen.size() > 2 * 65535) w.chosen.resize(2 * 65535);
  w.order = slotOrder((w.chosen.size() + 1) / 2);
  const float next = rankCost(w.chosen.size(), w.chosen.size(), w.order) + 0.5f;
  for (uint32_t c = 0; c < nc; ++c)
    if (reentry ? w.callCost[c] < kNever : true) w.callCost[c] = reentry ? next : kNever;
  for (size_t r = 0; r < w.chosen.size(); ++r) w.callCost[w.chosen[r]] = rankCost(r, w.chosen.size(), w.order);
}

// Rounds over every candidate: the parse of the glyphs and of the bodies
// in use counts the calls, the calls give the ranks and the ranks the
// prices of the next round.
void priceRounds(Work& w) {
  const size_t nc = w.cands.size();
  w.byLength.resize(nc);
  for (uint32_t c = 0; c < nc; ++c) w.byLength[c] = c;
  sortByLength(w, w.byLength, false);
  w.uses.assign(nc, 0);
  w.bodyCost.assign(nc, 0);
  w.callCost.assign(nc, 2.0f);
  w.price.assign(nc, 2.0f);
  w.usesBefore.resize(nc);
  for (uint32_t c = 0; c < nc; ++c) {
    w.usesBefore[c] = float(w.cands[c].freq);
    w.bodyCost[c] = float(w.cands[c].bytes);
  }
  w.height.assign(nc, 0);
  w.workLimit = 64 * uint64_t(w.tokOffset.size()) + 4000000;
  for (int round = 0; round < 3; ++round) {
    setPrices(w, true);
    parseGlyphs(w, 0);
    w.work = 0;
    for (uint32_t c : w.byLength) {
      if (w.uses[c] == 0) continue;
      w.bodyCost[c] = w.parse(w.cands[c].start, w.cands[c].length, c, 0, [&](uint32_t d) { ++w.uses[d]; });
    }
    rankChosen(w, round < 2);
    for (uint32_t c = 0; c < nc; ++c) w.usesBefore[c] = float(w.uses[c]);
  }
}

// The candidates with a call cost, shortest first.
std::vector<uint32_t> liveShortestFirst(const Work& w) {
  std::vector<uint32_t> live;
  for (uint32_t c = 0; c < w.cands.size(); ++c)
    if (w.callCost[c] < kNever) live.push_back(c);
  sortByLength(w, live, true);
  return live;
}

// One pass with the chosen ones only: bodies shortest first (their nesting
// known before their callers'), then the glyphs; true when every one still
// pays.
bool settlePass(Work& w) {
  setPrices(w, false);
  const std::vector<uint32_t> live = liveShortestFirst(w);
  w.work = 0;
  for (uint32_t c : live) {
    w.calls[c].clear();
    uint8_t h = 0;
    w.bodyCost[c] = w.parse(w.cands[c].start, w.cands[c].length, c, kCffMaxSubrNesting, [&](uint32_t d) {
      w.calls[c].push_back(d);
      h = std::max(h, w.height[d]);
    });
    w.height[c] = uint8_t(h + 1);
  }
  parseGlyphs(w, kCffMaxSubrNesting);
  for (auto it = live.rbegin(); it != live.rend(); ++it)
    if (w.uses[*it] > 0)
      for (uint32_t d : w.calls[*it]) ++w.uses[d];
  bool drop = false;
  for (uint32_t c : live)
    drop = drop || w.uses[c] < 2 ||
           float(w.uses[c]) * (w.bodyCost[c] - w.callCost[c]) - (w.bodyCost[c] + 3.0f) <= 0;
  return !drop;
}

// Then with the chosen ones only, dropping what no longer pays, until settled.
void settleChosen(Work& w) {
  w.calls.assign(w.cands.size(), {});
  for (int pass = 0;; ++pass) {
    if (settlePass(w) || pass == 5) break;
    rankChosen(w, false);
  }
}

// The font DICT of the glyphs that reach each subroutine (-1 none yet, -2
// several); *used: the subroutines in use, most used first.
std::vector<int32_t> fontDictsReaching(Work& w, std::vector<uint32_t>* used) {
  std::vector<int32_t> fdOf(w.cands.size(), -1);
  auto merge = [](int32_t& into, int32_t fd) { into = into == -1 ? fd : into == fd ? fd : -2; };
  w.work = 0;
  for (size_t g = 0; g < w.count; ++g)
    w.parse(w.glyphStart[g], w.glyphTokens(g), -1, kCffMaxSubrNesting,
            [&](uint32_t c) { merge(fdOf[c], w.fdOfGlyph(g)); });
  for (uint32_t c : w.byLength)
    if (w.uses[c] > 0 && w.callCost[c] < kNever) {
      used->push_back(c);
      for (uint32_t d : w.calls[c])
        if (fdOf[c] != -1) merge(fdOf[d], fdOf[c]);
    }
  sortByUse(w, *used);
  return fdOf;
}

// The INDEXes: a subroutine reached from the glyphs of one font DICT is a
// local one of it, any other global; with one font DICT, alternate. Each
// member gets its number, the cheapest to the most used.
void assignIndexes(Work& w) {
  const size_t nc = w.cands.size();
  std::vector<uint32_t> used;
  const std::vector<int32_t> fdOf = fontDictsReaching(w, &used);
  w.where.assign(nc, -3);
  w.members.assign(size_t(w.fdCount) + 1, {});
  for (uint32_t c : used) {
    int32_t idx;
    if (w.fdCount == 1) idx = w.members[0].size() < w.members[1].size() ? 0 : 1;
    else idx = fdOf[c] >= 0 ? 1 + fdOf[c] : 0;
    if (w.members[size_t(idx)].size() >= 65535) continue;
    w.where[c] = idx;
    w.members[size_t(idx)].push_back(c);
  }
  w.number.assign(nc, 0);
  for (std::vector<uint32_t>& m : w.members) {
    const std::vector<uint32_t> slots = slotOrder(m.size());
    std::vector<uint32_t> at(m.size());
    const int32_t bias = cffSubrBias(m.size());
    for (size_t r = 0; r < m.size(); ++r) {
      w.number[m[r]] = int32_t(slots[r]) - bias;
      at[slots[r]] = m[r];
    }
    m.swap(at);  // now in INDEX order
  }
  for (uint32_t c = 0; c < nc; ++c)
    w.callCost[c] = w.where[c] >= 0 ? float(numberSize(w.number[c]) + 1) : kNever;
  setPrices(w, false);
}

// Tokens [a, a + m) at the real numbers: the parse's choices, then the
// bytes. The body's nesting in *height.
void emit(Work& w, uint32_t a, uint32_t m, int64_t exclude, std::vector<uint8_t>* to, uint8_t* height) {
  uint8_t h = 0;
  w.parse(a, m, exclude, kCffMaxSubrNesting, [&](uint32_t d) { h = std::max(h, w.height[d]); });
  for (uint32_t i = 0; i < m;) {
    const uint32_t t = a + i;
    if (w.choice[i] < 0) {
      const uint8_t* p = w.glyphs[w.tokGlyph[t]] + w.tokOffset[t];
      to->insert(to->end(), p, p + w.tokBytes[t]);
      ++i;
    } else {
      const uint32_t d = uint32_t(w.choice[i]);
      putNumber(*to, w.number[d]);
      to->push_back(w.where[d] == 0 ? cffop::kCallGSubr : cffop::kCallSubr);
      i += w.cands[d].length;
    }
  }
  *height = h;
}

// Final encoding of the bodies, shortest first (nesting bounded), into the
// INDEXes; their bytes in *subrBytes.
void emitSubroutines(Work& w, CffSubrResult* out, uint64_t* subrBytes) {
  std::vector<std::vector<uint8_t>> bodies(w.cands.size());
  // In a font of several font DICTs a global subroutine calls global ones
  // only, a local one those of its font DICT and global ones.
  w.callAny = w.fdCount == 1;
  w.work = 0;
  for (uint32_t c : liveShortestFirst(w)) {
    w.localIndex = w.where[c];
    uint8_t h = 0;
    emit(w, w.cands[c].start, w.cands[c].length, c, &bodies[c], &h);
    w.height[c] = uint8_t(h + 1);
    const uint32_t lastTok = w.cands[c].start + w.cands[c].length - 1;
    const uint8_t* lastByte = w.glyphs[w.tokGlyph[lastTok]] + w.tokOffset[lastTok];
    if (!(w.tokBytes[lastTok] == 1 && *lastByte == cffop::kEndChar)) bodies[c].push_back(cffop::kReturn);
    *subrBytes += bodies[c].size();
  }
  for (size_t idx = 0; idx < w.members.size(); ++idx) {
    std::vector<std::vector<uint8_t>>& to = idx == 0 ? out->globalSubrs : out->localSubrs[idx - 1];
    for (uint32_t c : w.members[idx]) to.push_back(std::move(bodies[c]));
  }
}

// Then the glyphs; their bytes in *after, the deepest call chain in *nesting.
void emitGlyphs(Work& w, CffSubrResult* out, uint64_t* after, int* nesting) {
  w.work = 0;
  for (size_t g = 0; g < w.count; ++g) {
    w.localIndex = 1 + w.fdOfGlyph(g);
    uint8_t h = 0;
    emit(w, w.glyphStart[g], w.glyphTokens(g), -1, &out->charstrings[g], &h);
    *nesting = std::max(*nesting, int(h));
    *after += out->charstrings[g].size();
  }
}

}  // namespace

int32_t cffSubrBias(size_t count) { return count < 1240 ? 107 : count < 33900 ? 1131 : 32768; }

bool cffSubroutinise(const uint8_t* const* glyphs, const uint32_t* lengths, const uint8_t* fds, size_t count,
                     int fdCount, CffSubrResult* out, CffSubrStats* stats) {
  out->charstrings.assign(count, {});
  out->globalSubrs.clear();
  out->localSubrs.assign(size_t(std::max(fdCount, 1)), {});
  if (fdCount < 1) return false;
  Work w;
  w.glyphs = glyphs;
  w.fds = fds;
  w.count = count;
  w.fdCount = fdCount;
  uint64_t before = 0;
  if (!tokenise(w, lengths, &before)) return false;
  findCandidates(w);
  priceRounds(w);
  settleChosen(w);
  assignIndexes(w);
  uint64_t subrBytes = 0, after = 0;
  int nesting = 0;
  emitSubroutines(w, out, &subrBytes);
  emitGlyphs(w, out, &after, &nesting);
  if (stats) {
    stats->globalSubrs = out->globalSubrs.size();
    stats->localSubrs = 0;
    for (const std::vector<std::vector<uint8_t>>& local : out->localSubrs) stats->localSubrs += local.size();
    stats->subrBytes = subrBytes;
    stats->before = before;
    stats->after = after + subrBytes;
    stats->nesting = nesting;
  }
  return true;
}
