#pragma once

#include <cstdio>
#include <string>

// What a shell command prints (stdout, and stderr where the command redirects
// it), without its trailing newlines; a note when the shell cannot start.
inline std::string commandOutput(const std::string &command)
{
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "the command could not be run";
    std::string output;
    char buffer[512];
    while (size_t read = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, read);
    pclose(pipe);
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}
