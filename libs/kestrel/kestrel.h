#pragma once

// The engine's public API, one umbrella header per folder.
#include "base/base.h"
#include "math/math.h"
#include "core/core.h"
#include "support/support.h"
#include "platform/platform.h"
#include "nodes/nodes.h"
#include "actions/actions.h"
#include "sprites/sprites.h"
#include "textures/textures.h"
#include "tilemap/tilemap.h"
#include "extensions/network/network.h"
