#pragma once

// Public headers of extensions/network/.
#include "extensions/network/KSHttpTransferEngine.h"
#include "extensions/network/KSCurlHttpEngine.h"
#include "extensions/network/KSHttpRequest.h"
#include "extensions/network/KSHttpResponse.h"
#include "extensions/network/KSHttpClient.h"
