// The EPS import: one PostScript or EPS document run in a fresh context
// whose fill, eofill and stroke collect the painted paths, flattened into
// labelled points (12 start, 13 corner, 14 control, 15 tangent) and an
// outline header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "postscript/exec.h"

// Statuses of PS_Convert_EPS.
enum : int32_t {
  PS_EPS_OK = 0,
  PS_EPS_LIMIT = 1,          // a collection limit: the points before it are delivered
  PS_EPS_NO_DOCUMENT = 2,    // the document cannot be opened or may not be read
  PS_EPS_NO_MEMORY = 17,     // no working storage, or more points than the caller holds
  PS_EPS_STOPPED = 18,       // an execution limit stopped the document
};

// The most points one import delivers, and contours in one sibling list.
constexpr int32_t PS_EPS_MAX_POINTS = 29999;
constexpr int32_t PS_EPS_MAX_SIBLINGS = 5000;

// What an import may read besides its document and how far it may run.
struct PS_EPS_Options {
  std::vector<std::string> fontFolders;
  std::vector<std::string> procsetFolders;
  int64_t zoneCap = int64_t{256} << 20;
  int64_t operations = PS_DEFAULT_OPERATION_BUDGET;
  int64_t milliseconds = PS_DEFAULT_TIME_LIMIT_MS;
};

// Runs the document and fills the 100-float header and up to capacity
// labels and coordinates (device space, points). The status is one of the
// above; a nonzero one is also printed.
int32_t PS_Convert_EPS(const std::string& path, float* header, int16_t* labels, float* x, float* y, int32_t capacity,
                       const PS_EPS_Options& options = PS_EPS_Options());
// The header values before a collection.
void PS_Init_EPS_Header(float* header);
