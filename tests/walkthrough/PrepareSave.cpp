// walkthrough_prepare --settings FILE DATA_DIR: a save for the walk-throughs
// that reach the theme-award panel and the first-login reward: every level
// of the first theme won with a gold cup (a theme award), the player logged
// in to the microblog network as 1001 with a picture and a profile, and the
// first-login reward not yet paid. The game starts afresh otherwise (comic).
#include "levels/MapConfig.h"
#include "model/MapLevel.h"
#include "save/LevelData.h"
#include "save/UsersData.h"
#include "weibo/WeiboCenter.h"
#include "weibo/WeiboDataFile.h"

#include "platform/KSImage.h"
#include "support/KSAppFolders.h"
#include "support/KSSettings.h"
#include "support/KSUserDefault.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUid = "1001";
constexpr int kOpenedLevel = 21;

bool writeSave(MapConfig* levels)
{
    UsersData* user = UsersData::create(levels);
    if (!user)
        return false;
    user->retain();
    user->load();
    for (int level = 1; level < kOpenedLevel; ++level) {
        const MapLevel* record = levels->level(level);
        const int cup = record && record->theme == 1 ? 3 : 1;
        user->levelData(level)->resultBits = (user->levelData(level)->resultBits & ~LevelData::kCupMask) | cup;
    }
    user->setOpenedLevel(kOpenedLevel, false);
    user->setLastPlayedLevel(5, false);
    user->hadLogin = false;
    // No rating prompt in the way.
    user->rated = 2;
    user->save();
    const bool awarded = user->getThemeAward(1) != 0;
    user->release();
    return awarded;
}

bool writeAccount(const std::string& folder)
{
    WeiboSaveData data;
    data.uid = kUid;
    data.token = "walkthrough-token";
    data.expires = "157679999";
    data.loginTime = static_cast<int64_t>(std::time(nullptr));
    if (!WeiboDataFile::save(folder + WeiboCenter::kDataFile, data))
        return false;
    mkdir((folder + "head").c_str(), 0700);
    // A blue picture with a light face.
    const int side = 50;
    std::vector<unsigned char> pixels(side * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            unsigned char* p = &pixels[(y * side + x) * 4];
            const int dx = x - side / 2, dy = y - side / 2;
            const bool face = dx * dx + dy * dy < 14 * 14;
            p[0] = face ? 250 : 40;
            p[1] = face ? 214 : 90;
            p[2] = face ? 170 : 200;
            p[3] = 255;
        }
    auto* image = new kestrel::KSImage();
    const bool saved = image->initWithImageData(pixels.data(), static_cast<long>(pixels.size()), kestrel::kFmtRawData,
                                                side, side) &&
                       image->saveToFile((folder + "head/" + kUid + ".jpg").c_str());
    image->release();
    std::ofstream profile(folder + "head/" + kUid + ".dat", std::ios::binary);
    profile << R"({"id": 1001, "name": "小明"})";
    return saved && static_cast<bool>(profile);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || std::strcmp(argv[1], "--settings") != 0) {
        std::fprintf(stderr, "usage: walkthrough_prepare --settings FILE DATA_DIR\n");
        return 2;
    }
    std::string folder = argv[3];
    if (folder.back() != '/')
        folder += '/';
    mkdir(folder.c_str(), 0700);
    kestrel::KSSettings::shared()->loadFiles({argv[2]});
    kestrel::KSAppFolders::setWritableFolder(folder);
    auto* levels = new MapConfig();
    const bool ok = writeSave(levels) && writeAccount(folder);
    levels->release();
    kestrel::KSUserDefault::purgeSharedUserDefault();
    if (!ok) {
        std::fprintf(stderr, "walkthrough_prepare: the save could not be written in %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
