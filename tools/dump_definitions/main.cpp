// dump_definitions [--half-art]
// Prints every sprite-frame name or pattern, sprite sheet and sound path that
// the definitions and the sound table name, one per line as "kind<TAB>name"
// (kind: frame, sheet or sound), each once, for the asset generator.
#include "base/KSPoolManager.h"
#include "defs/DefinitionAssets.h"
#include "defs/ObjectConfig.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    int artScale = ObjectConfig::kFullArtScale;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--half-art") == 0) {
            artScale = 1;
        } else {
            std::fprintf(stderr, "usage: dump_definitions [--half-art]\n");
            return 2;
        }
    }
    kestrel::KSPoolManager::sharedPoolManager()->push();
    int status = 0;
    if (ObjectConfig* config = ObjectConfig::create(artScale)) {
        for (const DefinitionAssets::Entry& entry : DefinitionAssets::collect(*config))
            std::printf("%s\t%s\n", DefinitionAssets::kindName(entry.kind), entry.name.c_str());
    } else {
        std::fprintf(stderr, "dump_definitions: the definitions could not be built\n");
        status = 1;
    }
    kestrel::KSPoolManager::sharedPoolManager()->pop();
    return status;
}
