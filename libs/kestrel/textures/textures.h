#pragma once

// Public headers of textures/.
