/*
 * A growable stack of mxMat4 values held in one heap block, with top pointing at the last pushed
 * matrix, or null when the stack is empty. Push copies the matrix in and grows the block as soon
 * as it fills, so the next push normally has a free slot. Pop only moves top down.
 */
#include "math/mxMat4Stack.h"

#include "math/mxAssert.h"
#include "platform/KSLog.h"

#include <algorithm>
#include <new>

namespace kestrel {
namespace {

bool grow(mx_mat4_stack* stack)
{
    // Example: 30 slots grow to 80. If the allocation fails, the stack keeps its old block and
    // values.
    const int capacity = stack->capacity + kMxStackGrowth;
    mxMat4* block = new (std::nothrow) mxMat4[capacity];
    if (block == nullptr) {
        KSLog("matrix stack: cannot grow to %d matrices", capacity);
        return false;
    }
    if (stack->block != nullptr) {
        std::copy(stack->block, stack->block + stack->capacity, block);
    }
    delete[] stack->block;
    stack->block = block;
    stack->capacity = capacity;
    // top must be rebuilt because it pointed into the freed block.
    stack->top = stack->item_count > 0 ? block + stack->item_count - 1 : nullptr;
    return true;
}

} // namespace

void mx_mat4_stack_initialize(mx_mat4_stack* stack)
{
    stack->block = new (std::nothrow) mxMat4[kMxStackInitialCapacity];
    // A failed first allocation leaves capacity at 0, so the first push tries to grow.
    stack->capacity = stack->block != nullptr ? kMxStackInitialCapacity : 0;
    stack->item_count = 0;
    stack->top = nullptr;
}

bool mx_mat4_stack_push(mx_mat4_stack* stack, const mxMat4* matrix)
{
    // Only reachable when an earlier growth failed.
    if (stack->item_count >= stack->capacity && !grow(stack)) {
        return false;
    }
    stack->top = stack->block + stack->item_count;
    *stack->top = *matrix;
    ++stack->item_count;
    if (stack->item_count >= stack->capacity) {
        // A failure of this eager growth is ignored; the push itself has already succeeded.
        grow(stack);
    }
    return true;
}

void mx_mat4_stack_pop(mx_mat4_stack* stack)
{
    MX_ASSERT(stack->item_count > 0, "Cannot pop an empty stack");
    --stack->item_count;
    stack->top = stack->item_count > 0 ? stack->block + stack->item_count - 1 : nullptr;
}

void mx_mat4_stack_release(mx_mat4_stack* stack)
{
    delete[] stack->block;
    stack->block = nullptr;
    stack->top = nullptr;
    stack->capacity = 0;
    stack->item_count = 0;
}

} // namespace kestrel
