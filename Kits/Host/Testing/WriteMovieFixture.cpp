// write-movie-fixture FILE: the sample's intro movie (2 s, 320 x 240, a colour per half second).
// write-movie-fixture FILE SECONDS PICTURE.png...: a movie of the pictures, each for SECONDS, at
// the first picture's size (the game's intro, Content/Game/Images/make-intro.py).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Kits/Host/PngReader.h"
#include "Kits/Host/Testing/MovieFixture.h"

int main(int argc, char** argv)
{
    if (argc == 3 || argc < 2)
    {
        std::fprintf(stderr, "usage: write-movie-fixture FILE [SECONDS PICTURE.png...]\n");
        return 2;
    }
    MovieFixture fixture;
    std::string error;
    if (argc > 3)
    {
        char* end = nullptr;
        fixture.secondsPerColour = std::strtod(argv[2], &end);
        if (*end != '\0' || !(fixture.secondsPerColour > 0))
        {
            std::fprintf(stderr, "write-movie-fixture: %s is no number of seconds above 0\n", argv[2]);
            return 2;
        }
        for (int i = 3; i < argc; ++i)
        {
            RgbaImage image;
            if (!PngReader::Read(argv[i], image, error))
            {
                std::fprintf(stderr, "write-movie-fixture: %s\n", error.c_str());
                return 1;
            }
            if (i == 3)
            {
                fixture.width = image.width;
                fixture.height = image.height;
            }
            std::vector<uint8_t> rgb;
            for (size_t at = 0; at < image.pixels.size(); at += 4)
                rgb.insert(rgb.end(), image.pixels.begin() + at, image.pixels.begin() + at + 3);
            fixture.pictures.push_back(std::move(rgb));
        }
    }
    if (!WriteMovieFixture(argv[1], fixture, error))
    {
        std::fprintf(stderr, "write-movie-fixture: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
