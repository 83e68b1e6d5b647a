#pragma once

#include "ServerWorkers.h"

#include <httplib.h>

#include <memory>

// The HTTP library's queue for accepted connections: each job runs at once
// on the accepting thread, where the connection guard admits the connection
// and queues its serving on the workers. Shutting down runs the connections
// already queued and joins the workers.
class ConnectionHandOff : public httplib::TaskQueue {
public:
    explicit ConnectionHandOff(std::unique_ptr<ServerWorkers> workers) : m_workers(std::move(workers)) {}

    void enqueue(std::function<void()> job) override { job(); }
    void shutdown() override { m_workers->shutdown(); }

private:
    std::unique_ptr<ServerWorkers> m_workers;
};
