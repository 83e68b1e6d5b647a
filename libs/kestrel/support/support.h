#pragma once

// Public headers of support/.
#include "support/KSAppFolders.h"
#include "support/KSFileSystem.h"
#include "support/KSFileUtils.h"
#include "support/KSPropertyList.h"
#include "support/KSSAXDelegator.h"
#include "support/KSSAXParser.h"
#include "support/KSSettings.h"
#include "support/KSStoreFile.h"
#include "support/KSUserDefault.h"
#include "support/KSXXTEA.h"
#include "support/ZipUtils.h"
#include "support/base64.h"
