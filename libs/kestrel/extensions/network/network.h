#pragma once

// Public headers of extensions/network/.
#include "extensions/network/KSHttpTransferEngine.h"
#include "extensions/network/KSCurlHttpEngine.h"
