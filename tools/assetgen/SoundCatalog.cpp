#include "SoundCatalog.h"

bool SoundCatalog::write(OutputFolder&) { return true; }
