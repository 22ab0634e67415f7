#pragma once
// Writes the movies the tests play: an MP4 file of MPEG-4 video (libavcodec's own encoder), one
// solid colour after another, each for the same time. The sample's intro movie is one of them
// (write-movie-fixture FILE writes it).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Dark red, green, blue and yellow: clear of the limited range's ends, where the codec clips.
std::vector<std::array<uint8_t, 3>> IntroMovieColours();

struct MovieFixture
{
    int width = 320;
    int height = 240;
    int framesPerSecond = 30;
    double secondsPerColour = 0.5;
    // RGB.
    std::vector<std::array<uint8_t, 3>> colours = IntroMovieColours();
};

// False, with the reason in `error`, when the file cannot be written.
bool WriteMovieFixture(const std::string& path, const MovieFixture& fixture, std::string& error);

// The limited-range BT.601 Y, U and V of an RGB colour, as the encoder is given it.
std::array<uint8_t, 3> MovieFixtureYuv(const std::array<uint8_t, 3>& rgb);
