#pragma once

#include <cstdio>
#include <initializer_list>
#include <unistd.h>
#include <vector>

// Runs the test program again under the given harness scripts, the first outermost, each
// running the rest and then the program with its arguments. Returns only where bash cannot be
// started, having said so.
inline void rerunUnder(std::initializer_list<const char*> scripts, int argc, char** argv)
{
    std::vector<char*> arguments;
    for (const char* script : scripts) {
        arguments.push_back(const_cast<char*>("bash"));
        arguments.push_back(const_cast<char*>(script));
    }
    arguments.insert(arguments.end(), argv, argv + argc);
    arguments.push_back(nullptr);
    execvp("bash", arguments.data());
    std::perror("cannot run bash");
}
