// The subroutiniser of the CFF writer (see cffsubr.h).
#include "platform/cff/cffsubr.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// One command of a charstring: its byte range and whether a subroutine may
// hold it.
struct Command {
  uint32_t start, length;
  bool movable;
};

// Splits a Type 2 charstring into commands (operands with their operator,
// masks with their bytes). False on a malformed program.
bool commands(const uint8_t* p, uint32_t n, std::vector<Command>* out) {
  uint32_t i = 0, start = 0, args = 0, stems = 0;
  bool first = true;
  while (i < n) {
    const uint8_t b = p[i];
    if (b >= 32 || b == 28 || b == 255) {
      i += b == 28 ? 3 : b == 255 ? 5 : b >= 247 ? 2 : 1;
      if (i > n) return false;
      ++args;
      continue;
    }
    int op = b;
    ++i;
    if (b == 12) {
      if (i >= n) return false;
      op = 1200 + p[i++];
    }
    bool movable = !first;
    switch (op) {
      case 1: case 3: case 18: case 23:  // stems
        stems += args / 2;
        movable = false;
        break;
      case 19: case 20: {  // hintmask, cntrmask: implicit vstems, then the mask
        stems += args / 2;
        i += (stems + 7) / 8;
        if (i > n) return false;
        movable = false;
        break;
      }
      case 14: case 10: case 29: case 11:  // endchar; calls and returns are not expected here
        movable = false;
        break;
      default: break;
    }
    out->push_back(Command{start, i - start, movable});
    start = i;
    args = 0;
    first = false;
  }
  return start == n;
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

// Suffix array of s (values below alphabet) by prefix doubling with radix
// sorts: O(n log n).
std::vector<uint32_t> suffixArray(const std::vector<uint32_t>& s, uint32_t alphabet) {
  const size_t n = s.size();
  std::vector<uint32_t> sa(n), rank(s.begin(), s.end()), tmp(n), sa2(n);
  std::vector<uint32_t> count(std::max<size_t>(alphabet, n) + 2);
  // Initial order by the first symbol.
  std::fill(count.begin(), count.end(), 0);
  for (size_t i = 0; i < n; ++i) ++count[rank[i] + 1];
  for (size_t k = 1; k < count.size(); ++k) count[k] += count[k - 1];
  for (size_t i = 0; i < n; ++i) sa[count[rank[i]]++] = uint32_t(i);
  // Dense ranks.
  {
    uint32_t r = 0;
    tmp[sa[0]] = 0;
    for (size_t k = 1; k < n; ++k) {
      if (s[sa[k]] != s[sa[k - 1]]) ++r;
      tmp[sa[k]] = r;
    }
    rank.swap(tmp);
    if (r + 1 == n) return sa;
  }
  for (size_t h = 1;; h *= 2) {
    // Order by the second key (rank of i + h, none first), then stable by the first.
    size_t k = 0;
    for (size_t i = n - h; i < n; ++i) sa2[k++] = uint32_t(i);
    for (size_t j = 0; j < n; ++j)
      if (sa[j] >= h) sa2[k++] = uint32_t(sa[j] - h);
    std::fill(count.begin(), count.begin() + n + 1, 0);
    for (size_t i = 0; i < n; ++i) ++count[rank[i] + 1];
    for (size_t c = 1; c <= n; ++c) count[c] += count[c - 1];
    for (size_t j = 0; j < n; ++j) sa[count[rank[sa2[j]]]++] = sa2[j];
    tmp[sa[0]] = 0;
    uint32_t r = 0;
    for (size_t j = 1; j < n; ++j) {
      const uint32_t a = sa[j - 1], b = sa[j];
      const uint32_t ra = a + h < n ? rank[a + h] + 1 : 0, rb = b + h < n ? rank[b + h] + 1 : 0;
      if (rank[a] != rank[b] || ra != rb) ++r;
      tmp[b] = r;
    }
    rank.swap(tmp);
    if (r + 1 == n) break;
  }
  return sa;
}

// Kasai's LCP: lcp[k] is the common prefix of sa[k - 1] and sa[k].
std::vector<uint32_t> lcpArray(const std::vector<uint32_t>& s, const std::vector<uint32_t>& sa) {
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

struct Candidate {
  uint32_t start, length;  // in the command sequence
  uint32_t bytes;
  uint32_t freq;
  int64_t saving;
  uint32_t left, right;  // its rows of the suffix array
};

}  // namespace

int32_t cffSubrBias(size_t count) { return count < 1240 ? 107 : count < 33900 ? 1131 : 32768; }

bool cffSubroutinise(const uint8_t* const* glyphs, const uint32_t* lengths, size_t count, CffSubrResult* out,
                     CffSubrStats* stats) {
  out->charstrings.assign(count, {});
  out->subrs.clear();
  // Commands of every glyph, each unique byte string an id; immovable
  // commands and glyph ends get ids of their own, so no run crosses them.
  std::vector<std::vector<Command>> cmds(count);
  std::vector<uint32_t> seq, seqGlyph, seqBytes;
  std::vector<uint32_t> glyphStart(count + 1);
  uint32_t nextId = 0;
  std::vector<uint32_t> unique;  // ids given to barriers come after the shared ones
  uint64_t before = 0;
  for (size_t g = 0; g < count; ++g) {
    if (!commands(glyphs[g], lengths[g], &cmds[g])) return false;
    before += lengths[g];
  }
  // Shared ids first (so that barriers can take ids beyond them): equal
  // byte strings get one id, through a hash with probing on collisions.
  std::vector<std::vector<uint32_t>> cmdId(count);
  struct Rep {
    uint32_t glyph, command;
  };
  std::vector<Rep> reps;
  std::unordered_map<uint64_t, uint32_t> byHash;
  byHash.reserve(1 << 16);
  for (size_t g = 0; g < count; ++g) {
    cmdId[g].resize(cmds[g].size(), UINT32_MAX);
    for (size_t k = 0; k < cmds[g].size(); ++k) {
      const Command& c = cmds[g][k];
      if (!c.movable) continue;
      const uint8_t* bytes = glyphs[g] + c.start;
      uint64_t h = 1469598103934665603ull;
      for (uint32_t i = 0; i < c.length; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
      for (;; ++h) {
        auto it = byHash.find(h);
        if (it == byHash.end()) {
          byHash.emplace(h, nextId);
          reps.push_back(Rep{uint32_t(g), uint32_t(k)});
          cmdId[g][k] = nextId++;
          break;
        }
        const Rep& r = reps[it->second];
        const Command& o = cmds[r.glyph][r.command];
        if (o.length == c.length && std::memcmp(glyphs[r.glyph] + o.start, bytes, c.length) == 0) {
          cmdId[g][k] = it->second;
          break;
        }
      }
    }
  }
  uint32_t barrier = nextId;
  for (size_t g = 0; g < count; ++g) {
    glyphStart[g] = uint32_t(seq.size());
    for (size_t k = 0; k < cmds[g].size(); ++k) {
      seq.push_back(cmdId[g][k] != UINT32_MAX ? cmdId[g][k] : barrier++);
      seqGlyph.push_back(uint32_t(g));
      seqBytes.push_back(cmds[g][k].length);
    }
    seq.push_back(barrier++);  // glyph end
    seqGlyph.push_back(uint32_t(g));
    seqBytes.push_back(0);
  }
  glyphStart[count] = uint32_t(seq.size());
  const size_t n = seq.size();
  std::vector<uint64_t> prefix(n + 1, 0);
  for (size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + seqBytes[i];

  std::vector<Candidate> cands;
  std::vector<uint32_t> sa;
  if (n > 1) {
    sa = suffixArray(seq, barrier);
    const std::vector<uint32_t> lcp = lcpArray(seq, sa);
    // LCP intervals (suffix-tree internal nodes): length, first row, rows.
    struct Open {
      uint32_t lcp, left;
    };
    std::vector<Open> stack;
    stack.push_back({0, 0});
    auto consider = [&](uint32_t len, uint32_t left, uint32_t right) {
      const uint32_t freq = right - left + 1;
      if (len == 0 || freq < 2) return;
      const uint32_t start = sa[left];
      const uint64_t bytes = prefix[start + len] - prefix[start];
      if (bytes < 3 || bytes > 60000) return;
      const int64_t saving = int64_t(freq) * (int64_t(bytes) - 3) - int64_t(bytes) - 3;
      if (saving > 0) cands.push_back(Candidate{start, len, uint32_t(bytes), freq, saving, left, right});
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
  }
  std::sort(cands.begin(), cands.end(), [](const Candidate& a, const Candidate& b) {
    return a.saving != b.saving ? a.saving > b.saving : a.start < b.start;
  });
  if (cands.size() > 100000) cands.resize(100000);

  // Where each candidate stands: its suffix-array rows, bucketed by
  // position (bounded in total).
  std::vector<uint32_t> occStart(n + 1, 0);
  std::vector<uint32_t> occ;
  {
    uint64_t total = 0;
    size_t usable = 0;
    for (; usable < cands.size(); ++usable) {
      total += cands[usable].right - cands[usable].left + 1;
      if (total > 24000000) break;
    }
    cands.resize(usable);
    for (const Candidate& c : cands)
      for (uint32_t k = c.left; k <= c.right; ++k) ++occStart[sa[k] + 1];
    for (size_t i = 1; i <= n; ++i) occStart[i] += occStart[i - 1];
    occ.resize(occStart[n]);
    std::vector<uint32_t> fill(occStart.begin(), occStart.end() - 1);
    for (uint32_t c = 0; c < cands.size(); ++c)
      for (uint32_t k = cands[c].left; k <= cands[c].right; ++k) occ[fill[sa[k]]++] = c;
  }
  std::vector<uint32_t>().swap(sa);

  // Two rounds: parse with every candidate, then keep those used at least
  // twice, numbered by use, and parse again.
  std::vector<int32_t> number(cands.size(), -1);
  std::vector<uint32_t> uses(cands.size(), 0);
  auto parse = [&](size_t g, bool final, std::vector<uint8_t>* bytesOut) {
    const uint32_t a = glyphStart[g], b = glyphStart[g + 1] - 1;  // b: the glyph-end barrier
    const uint32_t m = b - a;
    std::vector<uint64_t> cost(m + 1, 0);
    std::vector<int64_t> choice(m + 1, -1);  // -1 raw command, else candidate
    for (int64_t i = int64_t(m) - 1; i >= 0; --i) {
      const uint32_t at = a + uint32_t(i);
      cost[i] = cost[i + 1] + seqBytes[at];
      choice[i] = -1;
      for (uint32_t o = occStart[at]; o < occStart[at + 1]; ++o) {
        const uint32_t c = occ[o];
        const uint32_t len = cands[c].length;
        if (i + len > m) continue;
        uint64_t call;
        if (final) {
          if (number[c] < 0) continue;
          call = numberSize(number[c]) + 1;
        } else {
          call = 3;
        }
        if (call + cost[i + len] < cost[i]) {
          cost[i] = call + cost[i + len];
          choice[i] = c;
        }
      }
    }
    for (uint32_t i = 0; i < m;) {
      if (choice[i] < 0) {
        if (bytesOut) {
          const Command& cm = cmds[g][i];
          bytesOut->insert(bytesOut->end(), glyphs[g] + cm.start, glyphs[g] + cm.start + cm.length);
        }
        ++i;
      } else {
        const uint32_t c = uint32_t(choice[i]);
        ++uses[c];
        if (bytesOut) {
          putNumber(*bytesOut, number[c]);
          bytesOut->push_back(29);  // callgsubr
        }
        i += cands[c].length;
      }
    }
  };
  for (size_t g = 0; g < count; ++g) parse(g, false, nullptr);
  // Keep what pays for its calls at the numbers it gets (the most used
  // get the shortest), a few rounds until it settles.
  std::vector<uint32_t> kept;
  for (uint32_t c = 0; c < cands.size(); ++c)
    if (uses[c] >= 2) kept.push_back(c);
  for (int round = 0; round < 4; ++round) {
    std::sort(kept.begin(), kept.end(),
              [&](uint32_t x, uint32_t y) { return uses[x] != uses[y] ? uses[x] > uses[y] : x < y; });
    if (kept.size() > 65535) kept.resize(65535);
    const int32_t bias = cffSubrBias(kept.size());
    std::vector<uint32_t> next;
    for (size_t k = 0; k < kept.size(); ++k) {
      const uint32_t c = kept[k];
      const int64_t call = numberSize(int32_t(k) - bias) + 1;
      if (int64_t(uses[c]) * (int64_t(cands[c].bytes) - call) > int64_t(cands[c].bytes) + 3) next.push_back(c);
    }
    const bool settled = next.size() == kept.size();
    kept.swap(next);
    std::fill(number.begin(), number.end(), -1);
    const int32_t b2 = cffSubrBias(kept.size());
    for (size_t k = 0; k < kept.size(); ++k) number[kept[k]] = int32_t(k) - b2;
    if (settled && round > 0) break;
    std::fill(uses.begin(), uses.end(), 0);
    for (size_t g = 0; g < count; ++g) parse(g, true, nullptr);
  }
  std::sort(kept.begin(), kept.end(), [&](uint32_t x, uint32_t y) { return number[x] < number[y]; });
  std::fill(uses.begin(), uses.end(), 0);
  uint64_t after = 0;
  for (size_t g = 0; g < count; ++g) {
    parse(g, true, &out->charstrings[g]);
    after += out->charstrings[g].size();
  }
  uint64_t subrBytes = 0;
  out->subrs.resize(kept.size());
  for (size_t k = 0; k < kept.size(); ++k) {
    const Candidate& cd = cands[kept[k]];
    const uint32_t g = seqGlyph[cd.start];
    std::vector<uint8_t>& body = out->subrs[k];
    for (uint32_t i = 0; i < cd.length; ++i) {
      const Command& cm = cmds[g][cd.start + i - glyphStart[g]];
      body.insert(body.end(), glyphs[g] + cm.start, glyphs[g] + cm.start + cm.length);
    }
    body.push_back(11);  // return
    subrBytes += body.size();
  }
  if (stats) {
    stats->subrs = kept.size();
    stats->subrBytes = subrBytes;
    stats->before = before;
    stats->after = after + subrBytes;
  }
  return true;
}
