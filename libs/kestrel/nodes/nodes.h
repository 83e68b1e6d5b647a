#pragma once

// Public headers of nodes/.
#include "nodes/KSNode.h"
#include "nodes/KSNodeRGBA.h"
#include "nodes/KSRGBAProtocol.h"
#include "nodes/KSScene.h"
#include "nodes/KSTransitionScene.h"
