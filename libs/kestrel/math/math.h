#pragma once

// Public headers of math/.
#include "math/mxGLMatrix.h"
#include "math/mxMat4.h"
#include "math/mxMat4Stack.h"
#include "math/mxUtility.h"
#include "math/mxVec3.h"
#include "math/mxVec4.h"
