// Characters inside an IK container: the record layout (header, contour,
// point and hint blocks), finding by key, reading, placing, writing and
// deleting in memory and file mode, the coders between records and the
// outline buffer's arrays or the IK character record, and the command
// routine the character font-file layer calls.
#pragma once

#include <cstdint>

#include "outline/ikchar.h"
#include "outline/ikcontainer.h"

// Commands: 1 read, 2 read next, 7 read previous, 3 write (nothing when
// unchanged), 4 write new, 5 append under the largest key + 1, 8 compare
// only (0 equal, 9999 changed or absent), 6 delete. header: 100 floats from
// word 0; dir: the IK contour directory with dir_capacity words; labels, x,
// y: point_capacity points. On reading, the capacities receive the words
// and point words filled (6n + 2 and 2p + 2).
void ii_outline_command(const int& command, ii_context* c, uint32_t& key, float* header, int16_t* dir,
                        int32_t& dir_capacity, int16_t* labels, float* x, float* y, int32_t& point_capacity,
                        int& status);

int ii_find_char(ii_context* c, uint32_t key, int64_t* index, uint32_t* offset, uint32_t* length);
int ii_next_char(ii_context* c, uint32_t* key, int64_t* index, uint32_t* offset, uint32_t* length);
int ii_prev_char(ii_context* c, uint32_t* key, int64_t* index, uint32_t* offset, uint32_t* length);
int ii_read_char(ii_context* c, int64_t index);
int ii_write_char(ii_context* c, int command, uint32_t* key);
int ii_delete_char(ii_context* c, uint32_t key);
int ii_encode_outline(ii_context* c, uint32_t key, float* header, const int16_t* dir, int32_t dir_capacity,
                      const int16_t* labels, float* x, const float* y, int32_t point_capacity);
int ii_decode_outline(ii_context* c, uint32_t key, float* header, int16_t* dir, int32_t& dir_capacity,
                      int16_t* labels, float* x, float* y, int32_t& point_capacity);
int ii_encode_char(ii_context* c, ik_char* r);
int ii_decode_char(ii_context* c, uint32_t key, ik_char* r);
// 0 when the stored character equals the write parts, 1 otherwise.
int ii_char_unchanged(ii_context* c, uint32_t key);
