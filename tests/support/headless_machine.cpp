/*
 * Builds host, PC and program in that order, since each is constructed on the one before.
 */
#include "support/headless_machine.h"

HeadlessMachine::HeadlessMachine(const PcConfig& config) : Host(std::make_unique<HeadlessHost>()) {
  Host->EchoErrors = false;
  Host->QuitWhenScriptEnds = false;
  Machine = std::make_unique<Pc>(*Host, config);
  Game = std::make_unique<Program>(*Machine);
}
