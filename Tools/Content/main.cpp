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
struct Arguments
{
    std::string description;
    std::string dataFolder;
    std::vector<std::string> searchFolders;
};

int Build(void* context)
{
    const Arguments& arguments = *static_cast<const Arguments*>(context);
    return BuildContentFromFile(arguments.description, arguments.searchFolders, arguments.dataFolder) ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    std::vector<std::string> positional;
    bool valid = true;
    for (int i = 1; i < argc; ++i)
    {
        if (strcmp(argv[i], "--search") == 0 && i + 1 < argc)
            arguments.searchFolders.push_back(AbsoluteFromWorkingFolder(argv[++i]));
        else if (argv[i][0] == '-')
            valid = false;
        else
            positional.push_back(argv[i]);
    }
    if (!valid || positional.size() != 2)
    {
        fprintf(stderr, "usage: orvun-content DESCRIPTION DATA_FOLDER [--search FOLDER]...\n");
        return 2;
    }
    arguments.description = AbsoluteFromWorkingFolder(positional[0]);
    arguments.dataFolder = AbsoluteFromWorkingFolder(positional[1]);
    return RunToolProgram(&RegisterContentClasses, &Build, &arguments);
}
