#pragma once

// Public headers of extensions/network/.
