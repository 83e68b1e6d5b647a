/*
 * Tolerant equality for sizes; a difference of exactly the tolerance counts as unequal.
 */
#include "base/KSSize.h"

#include <cfloat>
#include <cmath>

namespace kestrel {

bool KSSize::equals(const KSSize& other) const
{
    return std::fabs(width - other.width) < FLT_EPSILON &&
           std::fabs(height - other.height) < FLT_EPSILON;
}

} // namespace kestrel
