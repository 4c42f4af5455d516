#pragma once

// Sleeps until `fd` (or `alsoWakeOn`, -1 none) can be read, at most
// `microseconds`; true when `fd` can be read.
bool WaitReadable(int fd, int alsoWakeOn, int microseconds);
