#pragma once
#include <cstdio>
#include <string>

#include "platform/pc.h"

// The port log as text, e.g. "R60=1E R61=00 W61=80", for comparing whole sequences.
inline std::string PortTrace(const PortLog& log) {
  std::string out;
  char item[16];
  for (int i = 0; i < log.Count; ++i) {
    const PortAccess& a = log.Entries[i];
    std::snprintf(item, sizeof item, "%s%s%02X=%02X", out.empty() ? "" : " ", a.Write ? "W" : "R",
                  unsigned(a.Port), unsigned(a.Value));
    out += item;
  }
  return out;
}
