// Import of a glyph outline from an Encapsulated PostScript file: the
// PostScript interpreter collects what the file paints into a cubic outline
// whose em is 150 mm (425 points).
#pragma once

#include <string>
#include <vector>

#include "outline/kxb.h"
#include "postscript/epsimport.h"

// What the import may read besides the file: folders of fonts and of
// replacement procsets.
struct kxb_eps_folders {
  std::vector<std::string> fonts;
  std::vector<std::string> procsets;
};

// A new outline buffer, null only when none can be had. Its status: 0
// imported; the converter's nonzero status as user code (1 a collection
// limit, 2 the file cannot be read, 17 no working memory or more points than
// the buffer holds, 18 the document was stopped by an execution limit); 100
// no point arrays; another status of setting the points, flags or metrics.
kxb* kxb_import_eps(const char* path, const kxb_eps_folders* folders = nullptr);

// The converter the import calls (PS_Convert_EPS unless a test puts another
// in its place); returns the previous one. Null restores PS_Convert_EPS.
using kxb_eps_converter = int32_t (*)(const std::string& path, float* header, int16_t* labels, float* x, float* y,
                                      int32_t capacity, const PS_EPS_Options& options);
kxb_eps_converter kxb_set_eps_converter(kxb_eps_converter converter);
