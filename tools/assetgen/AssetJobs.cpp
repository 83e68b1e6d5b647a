/*
 * Runs every job on up to eight threads that share one atomic index counter, then writes each
 * job's files one at a time in the order the jobs were added.
 */
#include "AssetJobs.h"

#include "OutputFolder.h"

#include <algorithm>
#include <atomic>
#include <thread>

bool AssetJobs::runInto(OutputFolder& output)
{
    std::vector<std::vector<File>> results(m_jobs.size());
    std::vector<char> succeeded(m_jobs.size(), 0);
    std::atomic<size_t> next{0};
    auto worker = [&]() {
        for (size_t i = next++; i < m_jobs.size(); i = next++)
            succeeded[i] = m_jobs[i](results[i]) ? 1 : 0;
    };
    // hardware_concurrency may report 0, and clamping turns that into 1. The calling thread also
    // works, so the pool starts threads - 1 more.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& thread : pool)
        thread.join();
    bool ok = true;
    for (size_t i = 0; i < m_jobs.size(); ++i) {
        ok = ok && succeeded[i];
        for (const File& file : results[i])
            ok = output.write(file.path, file.bytes) && ok;
    }
    return ok;
}
