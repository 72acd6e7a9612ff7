#pragma once

#include <cstdio>
#include <string>

struct HostResult
{
    int status = 0;
    std::string output; ///< Both streams.
};

inline HostResult RunHost(std::string const& arguments)
{
    HostResult result;
    // A host that hangs fails its test rather than stopping the run.
    std::FILE* const pipe = popen(("timeout 60 '" HOST_PROGRAM "' " + arguments + " 2>&1").c_str(), "r");
    for (int character; (character = std::fgetc(pipe)) != EOF;)
        result.output += static_cast<char>(character);
    result.status = pclose(pipe);
    return result;
}
