#pragma once

// OpenGL ES 2.0 entry points and the extension constants the engine uses.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#ifndef GL_MAX_SAMPLES_APPLE
#define GL_MAX_SAMPLES_APPLE 0x8D57
#endif
