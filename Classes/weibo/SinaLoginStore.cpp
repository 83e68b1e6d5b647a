#include "weibo/SinaLoginStore.h"

#include "weibo/WeiboCenter.h"
#include "weibo/WeiboDataFile.h"

#include "support/KSAppFolders.h"

#include <memory>

namespace {
SinaLoginStore* g_installed = nullptr;
}

SinaLoginStore* SinaLoginStore::shared()
{
    if (g_installed)
        return g_installed;
    static std::unique_ptr<CentreLoginStore> own;
    if (!own)
        own = std::make_unique<CentreLoginStore>(WeiboCenter::shared(), kestrel::KSAppFolders::writableFolder());
    return own.get();
}

void SinaLoginStore::setShared(SinaLoginStore* store)
{
    g_installed = store;
}

CentreLoginStore::CentreLoginStore(WeiboCenter* centre, const std::string& writable)
    : m_centre(centre), m_writable(writable)
{
}

std::string CentreLoginStore::uid() const
{
    return m_centre->uid();
}

std::string CentreLoginStore::accessToken() const
{
    const WeiboSaveData data = WeiboDataFile::load(m_writable + WeiboCenter::kDataFile);
    return data.uid == m_centre->uid() ? data.token : std::string();
}

std::string CentreLoginStore::expires() const
{
    const WeiboSaveData data = WeiboDataFile::load(m_writable + WeiboCenter::kDataFile);
    return data.uid == m_centre->uid() ? data.expires : std::string();
}

std::string CentreLoginStore::nickName() const
{
    return m_centre->getNickName();
}

void CentreLoginStore::onLoginSuccess(const std::string& uid, const std::string& token, const std::string& expires)
{
    m_centre->onLoginSuccess(uid.c_str(), token.c_str(), expires.c_str(), 1);
}
