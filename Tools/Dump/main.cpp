// orvun-dump FILE: prints a serialized file or a web archive as text. Exits with 1 when the file
// or any of its objects could not be read, after printing why.

#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Tools/Common/ToolObjectModel.h"
#include "Tools/Common/ToolScripting.h"
#include "Tools/Dump/SerializedFileDump.h"
#include "Tools/Dump/WebArchiveDump.h"

namespace
{
const char kUsage[] = "usage: orvun-dump FILE\n";
const char kHelp[] =
    "Prints a serialized file as text: its header, object table, externals and every object's stored\n"
    "fields by name. Script components show their script fields when the file's folder holds mainData\n"
    "and the Managed assemblies. A web archive prints its header, levels and directory.\n"
    "\n"
    "  FILE    the serialized file (a data folder's mainData, level0, sharedassets0.assets, ...) or\n"
    "          web archive (Web/Props.orvun3d)\n"
    "  -h, --help  prints this text\n"
    "\n"
    "Exits with 0 when every object was read, 1 after printing what could not be, 2 for wrong arguments.\n";

int Dump(void* context)
{
    const std::string path = AbsoluteFromWorkingFolder(static_cast<const char*>(context));
    std::string contents;
    if (ReadWholeFile(contents, path))
    {
        const std::vector<uint8_t> bytes(contents.begin(), contents.end());
        if (LooksLikeWebArchive(bytes))
        {
            std::string text;
            const bool dumped = DumpWebArchive(bytes, text);
            fwrite(text.data(), 1, text.size(), stdout);
            fflush(stdout);
            return dumped ? 0 : 1;
        }
    }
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
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0))
    {
        printf("%s\n%s", kUsage, kHelp);
        return 0;
    }
    // An option this program does not have is no file name (a file named so is given as ./-x).
    if (argc != 2 || argv[1][0] == '-')
    {
        fputs(kUsage, stderr);
        return 2;
    }
    return RunToolProgram(nullptr, &Dump, argv[1]);
}
