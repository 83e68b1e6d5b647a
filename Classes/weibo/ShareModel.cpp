#include "weibo/ShareModel.h"

#include "platform/Localization.h"
#include "platform/OverlayHost.h"
#include "support/KSFileUtils.h"

namespace {
std::unique_ptr<ShareModel>& sharedModel()
{
    static std::unique_ptr<ShareModel> model;
    return model;
}
} // namespace

ShareModel* ShareModel::getModel()
{
    if (!sharedModel())
        sharedModel() = std::make_unique<ShareModel>();
    return sharedModel().get();
}

void ShareModel::purge()
{
    sharedModel().reset();
}

ShareModel::ShareModel() : m_sina(std::make_unique<SinaWeibo>()), m_tencent(std::make_unique<TencentWeibo>())
{
    m_sina->setDelegate(this);
    m_tencent->setDelegate(this);
}

ShareModel::~ShareModel() = default;

std::string ShareModel::picturePath()
{
    return kestrel::KSFileUtils::sharedFileUtils()->getWritablePath() + "game.jpg";
}

void ShareModel::showSina()
{
    // A saved login may have come in since this client read it.
    m_sina->readLoginData();
    m_sina->Login();
}

void ShareModel::showTencent()
{
    m_tencent->Login();
}

void ShareModel::showCompose(int type)
{
    // The earlier screen may be on the stack: it goes at the next share.
    m_oldCompose = std::move(m_compose);
    m_compose = std::make_unique<ComposeScreen>(type, picturePath(), m_text);
    m_compose->setDelegate(this);
    m_compose->show();
}

void ShareModel::loginFailed()
{
    OverlayHost::shared()->showAlert("", Localization::shared()->text("Login fail"), Localization::shared()->text("OK"));
}
