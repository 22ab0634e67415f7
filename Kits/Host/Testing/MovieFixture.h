#pragma once
// Writes the movies the tests play: an MP4 file of MPEG-4 video (libavcodec's own encoder), one
// solid colour (or picture) after another, each for the same time, and, when asked, AAC sound: a
// 440 Hz tone at each colour's loudness. The sample's intro movie is one of them
// (write-movie-fixture FILE writes it), the game's intro another, of pictures.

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
    // When given, shown instead of the colours: RGB pictures of width x height (both even), top
    // row first.
    std::vector<std::vector<uint8_t>> pictures;
    // The tone's amplitude (0..1) while each colour shows; empty: no sound stream.
    std::vector<float> loudness;
    // Where the sound stream's first sample is stamped, after the first picture.
    double soundStartSeconds = 0.0;
    int sampleRate = 44100;
    // False: the sound alone, no video stream (the colours still time it).
    bool video = true;
};

constexpr double kMovieFixtureToneHz = 440.0;

// False, with the reason in `error`, when the file cannot be written.
bool WriteMovieFixture(const std::string& path, const MovieFixture& fixture, std::string& error);

// The limited-range BT.601 Y, U and V of an RGB colour, as the encoder is given it.
std::array<uint8_t, 3> MovieFixtureYuv(const std::array<uint8_t, 3>& rgb);
