/*
 * Defines the headless view's out-of-line members: the viewport is ignored, and only the last
 * projection kind is recorded.
 */
#include "core/KSHeadlessView.h"

namespace kestrel {

KSHeadlessView::KSHeadlessView(const KSSize& designSize) : m_designSize(designSize) {}

void KSHeadlessView::setViewPortInPoints(float, float, float, float) {}

void KSHeadlessView::applyProjection(int projection, const KSSize&)
{
    m_nProjection = projection;
}

} // namespace kestrel
