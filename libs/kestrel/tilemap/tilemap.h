#pragma once

// Public headers of tilemap/.
#include "tilemap/KSTMXLayerInfo.h"
#include "tilemap/KSTMXMapInfo.h"
#include "tilemap/KSTMXObjectGroup.h"
#include "tilemap/KSTMXTilesetInfo.h"
