#pragma once

// Public headers of support/.
