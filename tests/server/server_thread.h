#pragma once
// A meeting server on its own thread and port for one test, stopped when the test ends.
#include <atomic>
#include <string>
#include <thread>

#include "server/meet_server.h"

inline std::atomic<bool> StopServer{false};
inline bool ServerStopped() { return StopServer.load(); }

struct ServerThread {
  std::thread Running;
  void Start(uint16_t port, const meet::Limits& limits = meet::Limits{}) {
    StopServer = false;
    Running = std::thread([port, limits] {
      meet::ServerSetup setup;
      setup.Port = port;
      setup.Limit = limits;
      setup.Quiet = true;
      std::string error;
      meet::RunServer(setup, ServerStopped, error);
    });
  }
  void Stop() {
    StopServer = true;
    if (Running.joinable()) Running.join();
  }
  ~ServerThread() { Stop(); }
};
