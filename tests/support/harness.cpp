/*
 * Drives the program for tests in two ways: single key events on a fresh machine, and whole
 * scripted runs on the headless host. A run yields text snapshots, which the static helpers take
 * apart by line. A snapshot is one header line, then the character rows, then as many rows of hex
 * attributes.
 */
#include "support/harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "session/script.h"
#include "platform/utf8.h"
#include "game/shell/startup.h"

void TestMachine::AllocateWorld() { ::AllocateWorld(*Game); }

void TestMachine::Press(uint8_t scan, bool extended) {
  PressKey(*Machine, scan, extended, true);
  ServiceInterrupts(*Machine);
}

void TestMachine::Release(uint8_t scan, bool extended) {
  PressKey(*Machine, scan, extended, false);
  ServiceInterrupts(*Machine);
}

// The press is serviced before the release is fed, so the program meets two separate events.
void TestMachine::Tap(uint8_t scan, bool extended) {
  Press(scan, extended);
  Release(scan, extended);
}

ScriptRun RunScript(std::string_view script, const PcConfig& config, const std::string& outDir) {
  ScriptRun run;
  run.Host = std::make_unique<HeadlessHost>();
  run.Host->EchoErrors = false;
  std::string error;
  // A script that does not parse fails the test and returns early, with Status still -1 and
  // Machine null.
  if (!ParseScript(script, "test", run.Host->Player.Actions, error)) {
    ADD_FAILURE() << error;
    return run;
  }
  run.Host->Player.OutDir = outDir;
  // The PC is built on the host by reference, so the host must outlive it.
  run.Machine = std::make_unique<Pc>(*run.Host, config);
  run.Status = RunHeadless(*run.Host, *run.Machine);
  run.Errors = run.Host->ErrorText;
  run.Snapshots = run.Host->Player.Snapshots;
  return run;
}

namespace {
std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}
int RowsOf(const std::vector<std::string>& lines) { return lines.empty() ? 0 : (lines[0].find("rows 100") != std::string::npos ? 100 : 25); }
}  // namespace

std::string ScriptRun::Row(const std::string& snapshot, int r) {
  const auto lines = Lines(snapshot);
  return size_t(r + 1) < lines.size() ? lines[size_t(r) + 1] : std::string();
}

std::string ScriptRun::Attributes(const std::string& snapshot, int r) {
  const auto lines = Lines(snapshot);
  const size_t at = size_t(1 + RowsOf(lines) + r);
  return at < lines.size() ? lines[at] : std::string();
}

// Each column takes two hex digits, so column 3 is read from offset 6. The cell must exist, or the
// conversion throws.
uint8_t ScriptRun::Attribute(const std::string& snapshot, int column, int row) {
  const std::string hex = Attributes(snapshot, row);
  return uint8_t(std::stoi(hex.substr(size_t(column) * 2, 2), nullptr, 16));
}

// Columns are counted in code points, since one character may take several bytes; a short row
// yields fewer.
std::string Slice(const std::string& row, int from, int count) {
  std::string out;
  size_t pos = 0;
  for (int column = 0; pos < row.size() && column < from + count; ++column) {
    const size_t start = pos;
    NextCodePoint(row, pos);
    if (column >= from) out.append(row, start, pos - start);
  }
  return out;
}

std::string ReadSourceFile(std::string_view relativePath) {
  std::ifstream file(std::string(DREDMOLE_SOURCE_DIR "/") + std::string(relativePath), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}
