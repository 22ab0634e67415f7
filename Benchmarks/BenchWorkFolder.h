#pragma once
// The folder a benchmark program writes its bundles, homes, servers and pictures into: a fresh
// temporary folder made at its first use and removed with everything in it when the program ends,
// so that no run leaves files in the build tree or reads what an earlier run left there.

#include <string>

#include "Testing/TempFolder.h"

inline const std::string& BenchWorkFolder()
{
    static TempFolder folder("bench");
    return folder.Path();
}
