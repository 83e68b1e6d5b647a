/*
 * Serves the first network's login from the shared centre, unless a replacement store has been
 * installed.
 */
#include "weibo/SinaLoginStore.h"

#include "weibo/WeiboCenter.h"
#include "weibo/WeiboDataFile.h"

namespace {

// Not owned; null means the centre's own store.
SinaLoginStore* g_installed = nullptr;

// The saved login of the shared centre's user; empty when it is someone else's.
WeiboSaveData savedLogin()
{
    const WeiboCenter* centre = WeiboCenter::shared();
    WeiboSaveData data = WeiboDataFile::load(centre->writableFolder() + WeiboCenter::kDataFile);
    // Token and expiry come from the data file only when its uid is the centre's current one, so
    // another account's file reads as empty.
    return data.uid == centre->uid() ? data : WeiboSaveData();
}

} // namespace

SinaLoginStore* SinaLoginStore::shared()
{
    if (g_installed)
        return g_installed;
    // Used while nothing is installed, including after setShared(nullptr).
    static CentreLoginStore own;
    return &own;
}

void SinaLoginStore::setShared(SinaLoginStore* store)
{
    g_installed = store;
}

std::string CentreLoginStore::uid() const
{
    return WeiboCenter::shared()->uid();
}

std::string CentreLoginStore::accessToken() const
{
    return savedLogin().token;
}

std::string CentreLoginStore::expires() const
{
    return savedLogin().expires;
}

std::string CentreLoginStore::nickName() const
{
    return WeiboCenter::shared()->getNickName();
}

void CentreLoginStore::onLoginSuccess(const std::string& uid, const std::string& token, const std::string& expires)
{
    WeiboCenter::shared()->onLoginSuccess(uid.c_str(), token.c_str(), expires.c_str(), 1);
}

const LoginGeneration& CentreLoginStore::generation() const
{
    return WeiboCenter::shared()->loginGeneration();
}
