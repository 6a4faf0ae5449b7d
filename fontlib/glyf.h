// TrueType glyph descriptions: the glyph record that the glyph-data nodes show
// field by field, and readers that work directly on one glyph's bytes
// (header, point count, components, instructions) without building a record.
// Every reader takes the glyph's byte length and never reads past it.
#pragma once

#include <cstdint>

#include "fontlib/status.h"
#include "fontlib/ttinstr.h"

struct SfntGlyfContour {
  uint16_t first;  // index of the contour's first point
  uint16_t last;   // index of its last point (the file's endPtsOfContours value)
};

// A point as the file stores it: deltas from the previous point (the first
// from 0,0), and the flag byte as read (repeat bit included).
struct SfntGlyfPoint {
  int16_t xoff;
  int16_t yoff;
  uint8_t flags;
};

// Contours hold the file's endPtsOfContours as read: when those decrease, a
// contour's range may lie outside 0 .. numberOfPoints - 1.
struct SfntGlyfSimple {
  uint16_t numberOfContours;
  SfntGlyfContour* Contours;
  uint16_t numberOfPoints;
  SfntGlyfPoint* Points;
  SfntInstructionList Instructions;
};

// xscale, scale01, scale10 and yscale are F2Dot14 (0x4000 is 1.0).
struct SfntGlyfComponent {
  uint16_t flags;
  uint16_t glyphindex;
  int16_t argument1;
  int16_t argument2;
  int16_t xscale;
  int16_t scale01;
  int16_t scale10;
  int16_t yscale;
};

struct SfntGlyfComposite {
  uint16_t numberOfParts;
  SfntGlyfComponent* Components;
  SfntInstructionList Instructions;  // empty unless some component has flag 0x0100
};

// data is an SfntGlyfSimple* when numberOfContours >= 0, an
// SfntGlyfComposite* when it is negative, and null for an empty glyph.
struct SfntGlyfGlyph {
  int16_t numberOfContours;
  int16_t xMin, yMin, xMax, yMax;
  void* data;
};

// Component flag bits.
enum : uint16_t {
  SFNT_COMP_ARGS_ARE_WORDS = 0x0001,
  SFNT_COMP_ARGS_ARE_XY = 0x0002,
  SFNT_COMP_HAVE_SCALE = 0x0008,
  SFNT_COMP_MORE_COMPONENTS = 0x0020,
  SFNT_COMP_HAVE_XY_SCALE = 0x0040,
  SFNT_COMP_HAVE_2X2 = 0x0080,
  SFNT_COMP_HAVE_INSTRUCTIONS = 0x0100,
};

// Point flag bits.
enum : uint8_t {
  SFNT_PT_ON_CURVE = 0x01,
  SFNT_PT_X_SHORT = 0x02,
  SFNT_PT_Y_SHORT = 0x04,
  SFNT_PT_REPEAT = 0x08,
  SFNT_PT_X_SAME = 0x10,
  SFNT_PT_Y_SAME = 0x20,
};

// Composite walks (statistics, drawing) stop at this nesting depth.
constexpr int SFNT_GLYF_MAX_DEPTH = 32;
// ... and after visiting this many components below one glyph, so that a
// font whose components share glyphs many times over cannot make a walk
// take exponential time.
constexpr int32_t SFNT_GLYF_MAX_VISITS = 8192;

// ---- glyph record ------------------------------------------------------------

// Parses one glyph. No bytes or a length of 0 gives the empty glyph. Data
// that runs past length gives SFNT_ERR_BAD_DATA, as does a simple glyph of
// 65536 points (more than the record can count); on any failure the record
// is left cleared.
SfntStatus SfntExtIntGlyfGlyph(SfntGlyfGlyph* glyph, const uint8_t* bytes, uint32_t length);
// Frees the simple or composite data and clears the record to zeros.
void SfntFreeGlyfGlyph(SfntGlyfGlyph* glyph);
// A new record parsed from the bytes; on an error *out is null.
SfntStatus SfntNewGlyfGlyph(const uint8_t* bytes, uint32_t length, SfntGlyfGlyph** out);
// Frees a record made by SfntNewGlyfGlyph and nulls the pointer.
void SfntDeleteGlyfGlyph(SfntGlyfGlyph** glyph);

// ---- readers on one glyph's bytes ----------------------------------------------

// Big-endian signed 16-bit value at p, 0 for null (numberOfContours on a glyph).
int16_t SfntGetShort(const uint8_t* p);
// The header's box into each place given; zeros when there is no full header.
void SfntGetGlyphBBox(const uint8_t* glyph, uint32_t length, int32_t* xMin, int32_t* yMin, int32_t* xMax,
                      int32_t* yMax);
// Last endPtsOfContours + 1 for a simple glyph with contours, else 0. 32 bits
// so that a last point of 65535 counts 65536.
uint32_t SfntGetPointCount(const uint8_t* glyph, uint32_t length);
// The glyph's instruction bytes and their count, or null with *count 0 when
// it has none or they would run past length.
const uint8_t* SfntGetGlyphInstructions(const uint8_t* glyph, uint32_t length, uint16_t* count);

// Components. Only components that lie wholly inside length are returned;
// a chain that runs past length ends at its last whole component.
const uint8_t* SfntGetComponent(const uint8_t* glyph, uint32_t length, uint32_t index);
const uint8_t* SfntNextComponent(const uint8_t* glyph, uint32_t length, const uint8_t* component);
uint16_t SfntGetComponentGlyph(const uint8_t* component);
uint16_t SfntComponentFlags(const uint8_t* component);
uint32_t SfntComponentSize(const uint8_t* component);
uint32_t SfntComponentCount(const uint8_t* glyph, uint32_t length);
const uint8_t* SfntFindComponent(const uint8_t* glyph, uint32_t length, uint16_t glyphIndex);
// SFNT_ERR_BAD_DATA when there is no such component.
SfntStatus SfntSetComponentGlyph(uint8_t* glyph, uint32_t length, uint32_t index, uint16_t glyphIndex);
// The glyph copy's renumbering of one component: writes gid big-endian into
// the glyph-index field of component index of a composite glyph of length
// bytes. SFNT_ERR_BAD_DATA (7006, nothing written) when the glyph is not
// composite or has no whole component of that index inside length.
SfntStatus SfntSetGlyfComponentGid(uint8_t* glyph, uint32_t length, uint32_t index, uint16_t gid);

// Removes the glyph's instructions in place and updates *length; a composite
// also loses flag 0x0100 and its instruction length field. An odd result is
// padded with a zero byte. SFNT_ERR_BAD_DATA (nothing changed) when the
// instructions would run past the glyph.
SfntStatus SfntStripGlyphInstructions(uint8_t* glyph, uint32_t* length);

// The bytes of a glyph inside glyf, or null for an index out of range, an
// offset pair that decreases or passes glyfLength, or a glyph of 10 bytes or
// less (a header alone counts as empty). *glyphLength, when given, gets the
// glyph's byte length (0 with null).
const uint8_t* SfntGetGlyphData(const uint8_t* glyf, uint32_t glyfLength, const uint32_t* offsets, uint32_t count,
                                uint16_t glyphIndex, uint32_t* glyphLength = nullptr);

// Walks one glyph for the font statistics. Stores its box into the places
// given, adds its instruction length to *instructions; a simple glyph adds
// its contours and points to *contours and *points; a composite sets
// *components to the number of its own components and adds its nesting
// depth (1 for components that are all simple) to *depth, walking each
// component glyph (whose contours and points are added too). marks, when
// given, has one byte per glyph (count - 1): it is raised while a glyph is
// walked and lowered again after, and each component that refers back to a
// glyph being walked adds 1 to that glyph's mark. Such a cycle, the depth
// limit and the visit limit stop the walk there and set *truncated.
// visitBudget, when given, is a count of component visits shared by the walks
// of a whole font: each visit takes one, and an empty budget stops walks as
// the visit limit does (a font of many composites that each fan out cannot
// make a whole-font walk take glyphs times the visit limit).
// Returns the glyph's bytes (null for an empty glyph).
const uint8_t* SfntGlyphStatistics(const uint8_t* glyf, uint32_t glyfLength, const uint32_t* offsets,
                                   uint32_t count, uint16_t glyphIndex, uint8_t* marks, int32_t* xMin,
                                   int32_t* yMin, int32_t* xMax, int32_t* yMax, int32_t* instructions,
                                   int32_t* contours, int32_t* points, int32_t* components, int32_t* depth,
                                   bool* truncated = nullptr, int64_t* visitBudget = nullptr);
