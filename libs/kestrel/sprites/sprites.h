#pragma once

// Public headers of sprites/.
#include "sprites/KSAnimate.h"
#include "sprites/KSAnimation.h"
#include "sprites/KSAnimationCache.h"
#include "sprites/KSAnimationFrame.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteBatchNode.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"
