#pragma once

#include "LingeringCloser.h"
#include "ServerWorkers.h"

#include <httplib.h>

#include <memory>

// The HTTP library's queue for accepted connections: each job runs at once
// on the accepting thread, where the connection guard admits the connection
// and queues its serving on the workers. Shutting down runs the connections
// already queued, joins the workers and closes the lingering connections.
class ConnectionHandOff : public httplib::TaskQueue {
public:
    ConnectionHandOff(std::unique_ptr<ServerWorkers> workers, std::unique_ptr<LingeringCloser> closer)
        : m_workers(std::move(workers)), m_closer(std::move(closer))
    {
    }

    void enqueue(std::function<void()> job) override { job(); }
    void shutdown() override
    {
        m_workers->shutdown();
        m_closer->shutdown();
    }

private:
    std::unique_ptr<ServerWorkers> m_workers;
    std::unique_ptr<LingeringCloser> m_closer;
};
