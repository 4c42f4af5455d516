#pragma once

// With DREDMOLE_REPORT_FIRST_PICTURE=1 in the environment, says on stderr
// "first picture N ms after start" once the first picture is in the window,
// counted from the start of the process as the kernel recorded it.
void ReportFirstPicture();
