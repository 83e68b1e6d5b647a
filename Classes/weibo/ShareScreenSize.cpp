/*
 * Maps the size adapter's resolution code to a share layout: both tablet codes give tablet, the
 * wide code gives tall phone, and anything else gives phone.
 */
#include "weibo/ShareScreenSize.h"

#include "CPlatfromSizeAdapter.h"

ShareScreenSize ShareScreenSize::current()
{
    const int code = CPlatfromSizeAdapter::resolutionCode();
    if (code == CPlatfromSizeAdapter::kTablet || code == CPlatfromSizeAdapter::kTabletHighRes)
        return of(kTablet);
    // The 4-inch phones' screen (1136 x 640 pixels).
    if (code == CPlatfromSizeAdapter::kWide)
        return of(kTallPhone);
    return of(kPhone);
}
