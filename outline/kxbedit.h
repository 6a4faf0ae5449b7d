// Contour and selection operations of the outline buffer: neighbours and
// tangents of a point, boxes, the selection, removing, appending and sorting
// contours, and the point edits that keep the glyph's origin. Indices from 0.
#pragma once

#include <cstdint>

#include "outline/kxb.h"

// ---- contour geometry ---------------------------------------------------------------
// 0 when both neighbours exist; 1 (both -1) for an index outside the points.
int kxb_point_neighbours(kxb* b, int32_t i, int32_t* prev, int32_t* next);
// Unit in- and out-tangents of point i; returns the contour's effective
// orientation (+1, -1, 0), 0 with (1, 0) tangents when nothing is found.
int kxb_point_tangents(kxb* b, int32_t i, float* in_x, float* in_y, float* out_x, float* out_y);
void kxb_contour_bbox(kxb* b, int32_t k, double* xmin, double* xmax, double* ymin, double* ymax);
void kxb_selection_bbox(kxb* b, double* xmin, double* xmax, double* ymin, double* ymax);

// ---- selection and origins ---------------------------------------------------------------
void kxb_invert_selection(kxb* b);
void kxb_save_origins(kxb* b);
void kxb_restore_bearings(kxb* b);

// ---- contour edits ------------------------------------------------------------------------
// Makes room for n zeroed elements of `size` bytes at pos of *array (count
// in use), growing the buffer's point arrays first, or removes -n elements
// at pos; n receives the number actually inserted (or, negative, removed).
int kxb_insert_or_remove(kxb* b, void** array, int32_t count, int32_t size, int32_t pos, int32_t& n);
int kxb_insert_selection_entries(kxb* b, int32_t pos, int32_t& n);
int kxb_insert_points(kxb* b, int32_t pos, int32_t& n);
int kxb_remove_contour(kxb* b, int32_t k);
int kxb_remove_selected_contours(kxb* b);
int kxb_append_contour(kxb* dst, kxb* src, int32_t k_dst, int32_t k_src);
int kxb_append_selected_contours(kxb* dst, kxb* src);
int kxb_sort_contours(kxb* b, int refuse);

// ---- point edits (through the point-editing routines) ----------------------------------------
int kxb_remove_selected_points(kxb* b);
int kxb_shift_selected_points(kxb* b, float dx, float dy);
int kxb_shift_selected_points_fit(kxb* b, float dx, float dy);
int kxb_insert_point(kxb* b, float px, float py);
int kxb_change_point_label(kxb* b, float px, float py);
int kxb_set_orientation(kxb* b, int mode);
