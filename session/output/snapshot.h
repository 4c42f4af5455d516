#pragma once
#include <string>

#include "platform/time.h"

struct Pc;
struct WorldMap;

// The screen as text: a header line, the characters of every row in UTF-8,
// then every row's attribute bytes in hex.
std::string SnapshotText(const Pc& pc);
// NAME.txt and NAME.png (the picture as the adapter shows it at that moment).
bool WriteSnapshotFiles(const Pc& pc, PitTime now, const std::string& basePath, const std::string& text);
// The picture as the adapter shows it at that moment, as a PNG.
bool WritePicturePng(const Pc& pc, PitTime now, const std::string& path);
// NAME-world.png (the map in the game's colours) and NAME-world.bin (its raw bytes).
bool WriteWorldFiles(const WorldMap& map, const std::string& basePath);
