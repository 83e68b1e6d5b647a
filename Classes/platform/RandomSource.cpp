#include "platform/RandomSource.h"

#include <mutex>
#include <random>

namespace {

// The operating system's entropy source; drop credits may be drawn on a
// worker thread, so draws are serialised.
class SystemRandomSource : public RandomSource {
public:
    uint32_t next32() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_device();
    }

private:
    std::mutex m_mutex;
    std::random_device m_device;
};

RandomSource* g_installed = nullptr;

} // namespace

RandomSource* RandomSource::shared()
{
    static SystemRandomSource system;
    return g_installed != nullptr ? g_installed : &system;
}

void RandomSource::setShared(RandomSource* source)
{
    g_installed = source;
}

int RandomSource::uniform(int range)
{
    if (range <= 0)
        return 0;
    return static_cast<int>(shared()->next32() % static_cast<uint32_t>(range));
}
