#pragma once
#include <string>
#include <vector>

// `zuro serve-ad-config [--port N] [--dir DIR]`: serves the ad configuration files of DIR
// (default content/adconfig) on 127.0.0.1 until interrupted or terminated. Prints
// "serving ad configuration on http://127.0.0.1:PORT" once it listens. Exit status 0 after a
// stop, 2 for bad arguments or a port it cannot listen on.
int runServeAdConfig(const std::vector<std::string>& args);
