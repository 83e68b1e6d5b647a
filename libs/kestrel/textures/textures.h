#pragma once

// Public headers of textures/.
#include "textures/ksQuad.h"
#include "textures/ksFontDefinition.h"
#include "textures/ksGLStateCache.h"
#include "textures/ksShaders.h"
#include "textures/KSGLProgram.h"
#include "textures/KSShaderCache.h"
#include "textures/KSTextureProtocol.h"
#include "textures/KSTexture2D.h"
#include "textures/KSTexturePVR.h"
#include "textures/KSTextureETC.h"
#include "textures/KSTextureCache.h"
#include "textures/KSTextureAtlas.h"
#include "textures/KSAtlasNode.h"
