#pragma once

// Public headers of actions/.
#include "actions/KSAction.h"
