#pragma once

#include "base/KSString.h"

// The few platform services the screens reach as plain functions.

void showMainSceneAd();
void showMapSceneAd();
void showMapSceneLeftAd();
void showMapSceneRightAd();
// Always empty on this platform: every value read through it keeps its
// caller's default (online values are read with getOnlineConfigInt).
kestrel::KSString getOnlineConfigString(const char* key);
// Always empty: no distribution channel.
kestrel::KSString getChannelName();
// Fetches the address into the file; a failed request keeps the old file.
void downloadFile(const char* url, const char* path);
// Opens an http or https address outside the game; "" does nothing.
void openWebPage(const char* url);
int platformIntHook(int value);
