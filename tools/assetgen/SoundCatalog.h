#pragma once

class AssetJobs;

// Every sound file the game plays, synthesised and written as MP3.
class SoundCatalog {
public:
    // One job per sound file.
    static void addJobs(AssetJobs& jobs);
};
