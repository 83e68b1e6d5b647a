#pragma once

// Public headers of sprites/.
