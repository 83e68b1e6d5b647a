/*
 * Each context is its thread's current request, held in a thread-local slot until it is destroyed.
 */
#include "RequestContext.h"

#include "DeadlineStream.h"

namespace {

thread_local RequestContext* t_current = nullptr;

}  // namespace

RequestContext::RequestContext(DeadlineStream& stream, Read read, const std::function<bool()>& stopping)
    : m_stream(stream), m_read(std::move(read)), m_stopping(stopping)
{
    t_current = this;
}

RequestContext::~RequestContext()
{
    t_current = nullptr;
}

RequestContext* RequestContext::current()
{
    return t_current;
}

void RequestContext::drop()
{
    m_dropped = true;
    m_stream.dropWrites();
}

void RequestContext::decideWhetherConnectionGoesOn()
{
    // The connection goes on only for a request read whole and routed, not dropped, with requests
    // left, the client staying and the server not stopping.
    m_goesOn = readWhole() && !m_dropped && m_read.requestsLeft > 0 && !m_read.clientCloses && !m_stopping();
}
