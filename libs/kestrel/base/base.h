#pragma once

// Public headers of base/.
