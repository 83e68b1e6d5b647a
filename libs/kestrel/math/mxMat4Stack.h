#pragma once

#include "math/mxMat4.h"

namespace kestrel {

// One contiguous block of matrices, bottom first. Grows by 50 matrices so that
// one free slot always remains above the top.
struct mx_mat4_stack {
    int capacity;
    int item_count;
    mxMat4* top;
    mxMat4* block;
};

constexpr int kMxStackInitialCapacity = 30;
constexpr int kMxStackGrowth = 50;

void mx_mat4_stack_initialize(mx_mat4_stack* stack);
// Returns false (stack unchanged) when the block could not be allocated.
bool mx_mat4_stack_push(mx_mat4_stack* stack, const mxMat4* matrix);
// Popping an empty stack is a fatal assertion.
void mx_mat4_stack_pop(mx_mat4_stack* stack);
void mx_mat4_stack_release(mx_mat4_stack* stack);

} // namespace kestrel
