// orvun-content DESCRIPTION DATA_FOLDER [--search FOLDER]...: builds a bundle's "Data" folder from
// a JSON content description. Exits with 1 after printing what was wrong.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Tools/Common/ToolObjectModel.h"
#include "Tools/Content/ContentBuilder.h"

namespace
{
const char kUsage[] = "usage: orvun-content DESCRIPTION DATA_FOLDER [--search FOLDER]...\n";
const char kHelp[] =
    "Builds a bundle's Data folder from a JSON content description (its schema is in Content/README.md).\n"
    "\n"
    "  DESCRIPTION      the JSON description\n"
    "  DATA_FOLDER      the folder to build: a new or empty one, or one an earlier build made (its\n"
    "                   orvun-content.manifest lists what the build wrote, which a rebuild replaces)\n"
    "  --search FOLDER  a folder where the files the description names are looked for after the\n"
    "                   description's own folder; may be given more than once\n"
    "  -h, --help       prints this text\n"
    "\n"
    "Exits with 0 when the folder was built, 1 after printing what was wrong, 2 for wrong arguments.\n";

struct Arguments
{
    std::string description;
    std::string dataFolder;
    ContentSources sources;
};

int Build(void* context)
{
    const Arguments& arguments = *static_cast<const Arguments*>(context);
    return BuildContentFromFile(arguments.description, arguments.sources, arguments.dataFolder) ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    // The default built-in block's own files come first; the sample holds the engine's shaders
    // and GUI skin images, Debian's DejaVu Sans stands for the built-in font.
    arguments.sources.builtin = {ORVUN_BUILTIN_FOLDER "/Builtin.json",
                                 {ORVUN_BUILTIN_FOLDER, ORVUN_SAMPLE_FOLDER, ORVUN_BUILTIN_FONT_FOLDER}};
    std::vector<std::string> positional;
    bool valid = true;
    for (int i = 1; i < argc; ++i)
    {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0)
        {
            printf("%s\n%s", kUsage, kHelp);
            return 0;
        }
        if (strcmp(argv[i], "--search") == 0 && i + 1 < argc)
            arguments.sources.searchFolders.push_back(AbsoluteFromWorkingFolder(argv[++i]));
        else if (argv[i][0] == '-')
            valid = false;
        else
            positional.push_back(argv[i]);
    }
    if (!valid || positional.size() != 2)
    {
        fputs(kUsage, stderr);
        return 2;
    }
    arguments.description = AbsoluteFromWorkingFolder(positional[0]);
    arguments.dataFolder = AbsoluteFromWorkingFolder(positional[1]);
    return RunToolProgram(&RegisterContentClasses, &Build, &arguments);
}
