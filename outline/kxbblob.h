// The outline blob (an outline buffer serialised for the clipboard, the undo
// store and glyph sources: a 48-byte little-endian header, then labels, x
// and y packed) and the segment walker that hands each point of each contour
// with its tangents to a callback.
#pragma once

#include <cstdint>

#include "outline/kxb.h"

constexpr int64_t KXB_BLOB_HEADER = 48;

int kxb_serialize(kxb* b, uint8_t* dst, int64_t* len);
int kxb_blob_header(int32_t* n, uint32_t* flags, int32_t* number, int32_t* upm, double* advance, double* lsb,
                    double* advance_height, double* tsb, const uint8_t* blob, int64_t* len);
int kxb_deserialize(kxb* b, const uint8_t* blob, int64_t* len);
// Mode 0: key is a position and receives the blob's character number; mode
// 1: key is a character number and receives the position. ptr and len then
// point at the found blob and the bytes from there to the end.
int kxb_blob_find(int mode, int32_t* key, const uint8_t** ptr, int64_t* len);
int kxb_read_blob(kxb* b, int mode, int32_t key, const uint8_t* blobs, int64_t* len);
int kxb_blob_info(int32_t* n, uint32_t* flags, int32_t* number, int32_t* upm, double* advance, double* lsb,
                  double* advance_height, double* tsb, int mode, int32_t key, const uint8_t* blobs, int64_t* len);
int32_t kxb_blob_count(const uint8_t* blobs, int64_t len);
int32_t kxb_blob_char_number(const uint8_t* blobs, int64_t len, int32_t position);
int32_t kxb_blob_index(const uint8_t* blobs, int64_t len, int32_t number);

using KxbWalkCallback = void (*)(void* user, int32_t contour, int32_t index, int16_t label, float x, float y,
                                 float t1x, float t1y, float t2x, float t2y, float orientation);

int kxb_walk_segments(kxb* b, void* user, KxbWalkCallback callback);
int kxb_walk_contour(void* user, int32_t contour, int32_t first, int32_t last, int32_t first2, int32_t last2,
                     int16_t direction, uint16_t depth, const int16_t* labels, const float* x, const float* y,
                     const float* tx, const float* ty, KxbWalkCallback callback);
void clamp_unit(float* v);
