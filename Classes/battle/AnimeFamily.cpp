#include "battle/AnimeFamily.h"

AnimeFamily* AnimeFamily::create()
{
    auto* layer = new AnimeFamily();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void AnimeFamily::playCloudEffect(kestrel::KSPoint, int) {}
void AnimeFamily::showRewardEffect(kestrel::KSPoint, int) {}
void AnimeFamily::showLastWaveTip() {}
void AnimeFamily::startCountdown() {}
void AnimeFamily::setTargetMark(Goods*, bool) {}
void AnimeFamily::showUpgradeArrow(kestrel::KSPoint) {}
void AnimeFamily::hideUpgradeArrow(kestrel::KSPoint) {}
void AnimeFamily::showUpgradeEffect(Tower*) {}
void AnimeFamily::showBuffBlink(kestrel::KSPoint) {}
