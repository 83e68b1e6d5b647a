#pragma once

#include <functional>
#include <string>
#include <vector>

class OutputFolder;

// Independent pieces of work that each produce files; they run on all cores
// and their files are written afterwards in the order the jobs were added,
// so the output never depends on timing.
class AssetJobs {
public:
    struct File {
        std::string path;
        std::vector<unsigned char> bytes;
    };
    // Fills the files; false (after printing why) when the job failed.
    using Job = std::function<bool(std::vector<File>&)>;

    void add(Job job) { m_jobs.push_back(std::move(job)); }
    bool runInto(OutputFolder& output);

private:
    std::vector<Job> m_jobs;
};
