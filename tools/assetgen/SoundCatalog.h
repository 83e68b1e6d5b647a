#pragma once

class OutputFolder;

// Every sound file the game plays, synthesised and written as MP3.
class SoundCatalog {
public:
    static bool write(OutputFolder& output);
};
