#include "CPlatfromSizeAdapter.h"

namespace {
CPlatfromSizeAdapter* g_shared = nullptr;
}

bool CPlatfromSizeAdapter::initWithScreenSize(int width, int height)
{
    delete g_shared;
    g_shared = new CPlatfromSizeAdapter();
    g_shared->screenSize = kestrel::KSSize(static_cast<float>(width), static_cast<float>(height));
    g_shared->designSize = kestrel::KSSize(960.0f, 640.0f);
    g_shared->hdArt = true;
    return true;
}

CPlatfromSizeAdapter* CPlatfromSizeAdapter::sharedAdapter()
{
    if (!g_shared)
        initWithScreenSize(480, 320);
    return g_shared;
}

void CPlatfromSizeAdapter::purge()
{
    delete g_shared;
    g_shared = nullptr;
}
