#pragma once
#include <string>

// What the hosts need of the operating system where Windows and POSIX differ:
// one implementation each (os_posix.cpp, os_windows.cpp), chosen by the build.

// At the start of main: on Windows a console only when started from one,
// UTF-8 on it, and a 1 ms system timer so that short sleeps are short.
void PrepareProcess();

// A descriptor for read()/fstat()/close() on the file, in binary, that does not
// wait on a FIFO; -1 with errno set when it cannot be opened.
int OpenToRead(const std::string& path);

// The user's home folder; "" when unknown.
std::string HomeFolder();
// The folder the system names for the user's pictures, and for the programs'
// own settings (Windows: %APPDATA%); "" where the usual XDG rules apply.
std::string KnownPicturesFolder();
std::string KnownSettingsFolder();

// Milliseconds since the process started; false when the system does not say.
bool MillisecondsSinceStart(double& ms);
