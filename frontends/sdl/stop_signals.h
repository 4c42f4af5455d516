#pragma once

// SIGINT and SIGTERM end the program the way a closed window does, with its
// shutdown handler run, rather than killing the process.
void InstallStopSignals();
void RestoreStopSignals();
bool StopSignalled();
