#pragma once

// Public headers of core/.
