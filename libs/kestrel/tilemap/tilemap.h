#pragma once

// Public headers of tilemap/.
