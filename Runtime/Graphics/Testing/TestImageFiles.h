#pragma once
// PNG and JPEG files written by the libraries' own encoders, for the decoder tests and benchmarks. Samples come
// from TestSample, so a test computes the pixels it expects from the same numbers.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A sample of `bits` bits for pixel (x, y), channel c (palette images: the index).
uint32_t TestSample(int x, int y, int c, int bits);

struct TestPngOptions
{
    int width = 7;
    int height = 5;
    int colorType = 6; // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    // Palette images: entries of (r, g, b); tRNS alphas for the first entries when given.
    std::vector<uint8_t> palette;
    std::vector<uint8_t> paletteAlpha;
    // Grey or RGB colour key (in sample units), written as tRNS.
    bool colorKey = false;
    uint16_t key[3] = {0, 0, 0};
    double gamma = 0.0; // a gAMA chunk when positive
    bool srgb = false;
    bool ancillary = false; // text, ICC profile, time and a private chunk
    // Samples row by row, channel by channel, instead of TestSample's (when not empty).
    std::vector<uint32_t> samples;
};

std::vector<uint8_t> WriteTestPng(const TestPngOptions& options);

struct TestJpegOptions
{
    int width = 64;
    int height = 48;
    int components = 3; // 1 grey, 3 colour, 4 CMYK
    bool progressive = false;
    bool subsampled = true; // 2x2 chroma; false gives 1x1
    int restartInterval = 0; // MCUs between restart markers; 0 none
    int quality = 95;
};

// Red on the left half, blue on the right, with a little texture so the scan has real data.
std::vector<uint8_t> WriteTestJpeg(const TestJpegOptions& options);

// Decodes with plain libjpeg (RGB output, rows top first); empty when the library refuses.
std::vector<uint8_t> DecodeJpegReference(const std::vector<uint8_t>& jpeg, int& width, int& height);

// Recomputes the CRC of the chunk starting at `offset` (its length word) after an edit.
void FixPngChunkCrc(std::vector<uint8_t>& png, size_t offset);
