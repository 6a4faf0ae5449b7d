// Glyph outlines as polygon rings at the IK scale (15,000 units to the em)
// for the boolean engine tests: read through the geometry tests' fontTools
// reader, curves flattened to eight points, optionally shifted; handed to
// the engine as IK outlines of corners and to shapely as JSON rings.
#pragma once

#include <string>
#include <vector>

#include "tests/outline/boolean/boolgroups.h"

namespace glyphrings {

// A closed ring without its repeated start; float coordinates as the
// engine holds them.
struct Ring {
  std::vector<float> x, y;
  size_t size() const { return x.size(); }
};
struct Glyph {
  std::string name;
  int index = 0;  // in the font's glyph order
  std::vector<Ring> rings;
};

int unitsPerEm(const std::string& font);
// Every glyph of font 0 of the file, scaled to the IK em and shifted by
// (dx, dy) IK units; repeated points and rings of fewer than three points
// left out.
std::vector<Glyph> glyphRings(const std::string& font, double dx = 0, double dy = 0);
// `count` glyphs spread evenly over the font (every glyph when it has no
// more), read alone.
std::vector<Glyph> glyphSample(const std::string& font, int count);
Glyph shifted(const Glyph& g, float dx, float dy);
// The rings as an IK outline of corners: 12, 13 ..., the start repeated.
boolgroups::Ik toIk(const std::vector<Ring>& rings);
// [[x, y], ...] per ring, as a JSON list.
std::string ringsJson(const std::vector<Ring>& rings);

// Runs a shapely check: the helper functions below, then `body`, with the
// JSON text in the variable `data`. Returns standard output; the exit code
// in *rc.
//   signed_area(ring)            signed area (positive counter-clockwise)
//   polygon(rings)               the even-odd fill of the rings:
//                                even_odd(fills(rings)), fills(rings) the
//                                rings of 3 points or more each filled
//   ring_counts(geom, min_area)  (outer rings, holes) above min_area
//   symdiff_area(a, b)           area of the symmetric difference
//   overlay(a, b, op)            a and b, a less b, b less a, a or b (op 0 to 3)
//   boundary(rings)              the rings as one MultiLineString
//   contains(ring, xs, ys)       per point: inside the ring's polygon
//   is_valid(geom)
std::string runShapely(const std::string& body, const std::string& json, int* rc);

}  // namespace glyphrings
