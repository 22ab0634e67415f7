// orvun-dump FILE: prints a serialized file as text. Exits with 1 when the file or any of its
// objects could not be read, after printing why.

#include <cstdio>
#include <string>

#include "Runtime/Core/Files/Path.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Tools/Common/ToolObjectModel.h"
#include "Tools/Common/ToolScripting.h"
#include "Tools/Dump/SerializedFileDump.h"

namespace
{
int Dump(void* context)
{
    const std::string path = AbsoluteFromWorkingFolder(static_cast<const char*>(context));
    // Script components show their script fields when the file's data folder holds the scripts.
    ToolScripting scripting;
    scripting.StartFromMainData(GetParentPath(path));
    std::string text;
    const bool dumped = DumpSerializedFile(*GetPersistentManager(), path, text);
    fwrite(text.data(), 1, text.size(), stdout);
    fflush(stdout);
    return dumped ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: orvun-dump FILE\n");
        return 2;
    }
    return RunToolProgram(nullptr, &Dump, argv[1]);
}
