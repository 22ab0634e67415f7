// write-movie-fixture FILE: the sample's intro movie (2 s, 320 x 240, a colour per half second).

#include <cstdio>
#include <string>

#include "Kits/Host/Testing/MovieFixture.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: write-movie-fixture FILE\n");
        return 2;
    }
    std::string error;
    if (!WriteMovieFixture(argv[1], MovieFixture(), error))
    {
        std::fprintf(stderr, "write-movie-fixture: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
