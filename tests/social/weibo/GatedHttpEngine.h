#pragma once

#include "extensions/network/KSHttpTransferEngine.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The engine's libcurl transfers, except that a request whose address
// contains the gate's text waits at its start while the gate is closed: a
// test holds a request of the game on its way while it changes what the
// server will answer. The answer of a request may be held too: the server
// has answered it, and the game hears of it later. The gate also counts the
// requests as they are sent, which a server's log, written after its answer,
// cannot do in step.
class GatedHttpEngine : public kestrel::extension::KSHttpTransferEngine {
public:
    class Gate {
    public:
        // Requests whose address contains the text wait from now on.
        void close(const std::string& text);
        // Lets the requests waiting now go; later ones wait.
        void releaseHeld();
        // Lets the waiting requests go; none waits until the next close, and
        // no answer waits.
        void open();
        // Answers to requests whose address contains the text wait, before
        // their requester hears of them, until releaseAnswers().
        void holdAnswers(const std::string& text);
        void releaseAnswers();
        // Answers that have waited, in all.
        int answersHeldInAll() const;
        // Requests that have waited, in all.
        int heldInAll() const;
        // Requests sent whose address contains the text.
        size_t sent(const std::string& text) const;
        // The "ac" verb of every request sent, in order ("-" for none).
        std::string verbs() const;

    private:
        friend class GatedHttpEngine;
        void started(const std::string& url);
        void pass(const std::string& url);
        void passAnswer(const std::string& url);

        mutable std::mutex m_mutex;
        std::condition_variable m_released;
        std::string m_text;  // empty: open
        std::string m_answerText;  // empty: no answer waits
        int m_answersHeldInAll = 0;
        int m_heldInAll = 0;
        int m_releases = 0;
        std::vector<std::string> m_sent;
    };

    explicit GatedHttpEngine(std::shared_ptr<Gate> gate);

    bool init() override;
    void registerCallbacks(const kestrel::extension::KSHttpTransferCallbacks& callbacks) override;
    void unregisterCallbacks() override;
    int startRequest(uint32_t& requestId, const char* url, const char* body, size_t bodyLength, int method) override;
    bool setOption(uint32_t requestId, int kind, const char* text, long value) override;
    void shutdown() override;

private:
    std::string addressOf(uint32_t id);

    std::shared_ptr<Gate> m_gate;
    std::shared_ptr<kestrel::extension::KSHttpTransferEngine> m_engine;
    std::mutex m_mutex;
    std::map<uint32_t, std::string> m_urls;
};
