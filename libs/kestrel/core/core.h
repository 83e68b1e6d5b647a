#pragma once

// Public headers of core/.
#include "core/KSVersion.h"
#include "core/KSTime.h"
#include "core/KSClock.h"
#include "core/KSManualClock.h"
#include "core/KSTimer.h"
#include "core/KSScheduler.h"
#include "core/KSActionManager.h"
#include "core/KSFrameDriver.h"
#include "core/KSDirectorView.h"
#include "core/KSHeadlessView.h"
#include "core/KSDirector.h"
#include "core/KSDisplayLinkDirector.h"
