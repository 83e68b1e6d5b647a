#pragma once

// Public headers of math/.
