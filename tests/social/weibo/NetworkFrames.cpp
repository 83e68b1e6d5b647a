#include "NetworkFrames.h"

#include "core/KSDirector.h"
#include "core/KSHeadlessView.h"
#include "core/KSTime.h"
#include "extensions/network/KSHttpClient.h"
#include "support/KSAppFolders.h"

#include <fstream>
#include <iterator>
#include <thread>

using namespace kestrel;
using kestrel::extension::KSHttpClient;

NetworkFrames::NetworkFrames()
{
    KSTime::setClock(&m_clock);
    KSAppFolders::setWritableFolder(m_folder.path());
    m_director = KSDirector::sharedDirector();
    m_director->setOpenGLView(new KSHeadlessView());
    KSHttpClient* client = KSHttpClient::getInstance();
    // Every server a test talks to is up and answers (a test that wants a
    // failure injects one): a busy machine's pause is no failure to retry.
    client->setTimeoutForConnect(30);
    client->setTimeoutForRead(30);
    // The client joins the main scheduler through the second one.
    for (int i = 0; i < 3; ++i)
        frame();
}

NetworkFrames::~NetworkFrames()
{
    KSHttpClient::destroyInstance();
    m_director->end();
    m_director->mainLoop();
    KSAppFolders::reset();
    KSTime::setClock(nullptr);
}

void NetworkFrames::frame(double dt)
{
    m_clock.advance(dt);
    m_director->mainLoop();
}

bool NetworkFrames::runUntil(const std::function<bool()>& done, double dt)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        frame(dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string NetworkFrames::fileText(const std::string& name) const
{
    std::ifstream file(writable() + name);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
