// The character font-file handle: one handle over the five formats of
// character font files (flat files be, ik, sc; containers ib, ii), reading,
// writing and deleting characters through an outline buffer, the character
// lists and the font header fields.
#pragma once

#include <cstdint>

#include "outline/ikcontainer.h"
#include "outline/kxb.h"

constexpr int32_t KXS_IMAGE_WORDS = 300000;
constexpr int64_t KXS_CONTAINER_BYTES = 300000;

struct kxs {
  char mode_code;
  char format_code[3];
  int32_t slot;
  int16_t* image;
  int32_t image_size;
  int16_t* record_buffer;
  int32_t record_buffer_size;
  char* path;
  int32_t char_count;
  int32_t container_size;
  ii_context* container;
  int32_t status;
};

void kxs_init_slots();
int kxs_free_slot(int requested);
kxs* kxs_new(int requested_slot);
void kxs_delete(kxs** k);
// Modes: 0 read-write, 1 read-write creating a missing file, 2 read-only,
// 3 read-only creating a missing file; any other acts as 2. code: two
// letters, or null/empty to take the path's suffix.
int kxs_open(kxs* k, const char* path, const char* code, int mode);
int kxs_flush(kxs* k);
int kxs_close(kxs* k);
int kxs_is_open(const kxs* k);
const char* kxs_get_path(const kxs* k);
int kxs_get_status(const kxs* k);
int kxs_is_be(const kxs* k);
int kxs_is_ik(const kxs* k);
int kxs_is_sc(const kxs* k);
int kxs_is_ib(const kxs* k);
int kxs_is_ii(const kxs* k);
int kxs_get_outline_kind(const kxs* k);

int kxs_read_char(kxs* k, kxb* b, int32_t number, int next);
int kxs_write_char(kxs* k, kxb* b);
int kxs_delete_char(kxs* k, int32_t number);
int kxs_prepare_kxb(kxs* k, kxb* b, int32_t number);

int32_t kxs_char_count(kxs* k);
int32_t kxs_char_index(kxs* k, int32_t number);
int32_t kxs_char_number(kxs* k, int32_t index);
int kxs_char_number_valid(int32_t number);
int kxs_compare_numbers(const void* a, const void* b);
// A new malloc'd list of the character numbers (sorted when asked); the
// caller frees it.
int kxs_char_numbers(kxs* k, int sorted, int32_t** list, int32_t* count);
// mode 0 reads the given fields, 1 writes them except the kind code, the
// last-write date and the count, 2 writes all. name: 12 characters + NUL,
// text: 80 + NUL, code: 2 + NUL; dates: three words each.
void kxs_header_fields(kxs* k, int mode, int32_t* int3, char* name, char* text, char* code, int32_t* created,
                       int32_t* written, int32_t* w58, int32_t* count, int32_t* w60, int32_t* upm, int32_t* w62,
                       int32_t* w63, int32_t* w64, int32_t* w65, double* real66, int32_t* w67, int32_t* w68);
int32_t kxs_units_per_em(kxs* k);
int kxs_copy_header(kxs* dst, kxs* src);
int kxs_delete_obsolete(kxs* k, const int32_t* keep, int32_t keep_count);
const char* kxb_char_name(const kxb* b);
