#pragma once

// Public headers of nodes/.
