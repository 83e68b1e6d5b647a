#pragma once

// Public headers of platform/.
#include "platform/KSLog.h"
