#pragma once
// `zuro describe [--markdown] [TYPE]`: the component reference of every
// registered component type, or of one, on standard output.
// `zuro describe --layers [--build FILE]`: the pairs of layers that do not meet
// in the physics, as the build list (content/build.json by default) sets them.
#include <string>
#include <vector>

// The arguments after "describe"; throws UsageError for an unknown option or type.
int runDescribe(const std::vector<std::string>& args);
