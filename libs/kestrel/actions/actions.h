#pragma once

// Public headers of actions/.
