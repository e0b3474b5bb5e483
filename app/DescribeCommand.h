#pragma once
// `zuro describe [--markdown] [TYPE]`: the component reference of every
// registered component type, or of one, on standard output.
#include <string>
#include <vector>

// The arguments after "describe"; throws UsageError for an unknown option or type.
int runDescribe(const std::vector<std::string>& args);
