#pragma once

// A loopback TCP port that nothing listens on (bound, read and closed again).
int ksClosedLoopbackPort();
