#pragma once

// Public headers of nodes/.
#include "nodes/KSBlendProtocol.h"
#include "nodes/KSLayer.h"
#include "nodes/KSLayerRGBA.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItem.h"
#include "nodes/KSMenuItemSprite.h"
#include "nodes/KSNode.h"
#include "nodes/KSNodeRGBA.h"
#include "nodes/KSRGBAProtocol.h"
#include "nodes/KSScene.h"
#include "nodes/KSTransitionEaseScene.h"
#include "nodes/KSTransitionScene.h"
#include "nodes/KSTransitionSlideInB.h"
#include "nodes/KSTransitionSlideInL.h"
#include "nodes/KSTransitionSlideInT.h"
