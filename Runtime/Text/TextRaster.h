#pragma once
// Lines of text drawn by the process's FreeType in the default system face straight into an RGBA
// picture: what the window shows over the frame (its alerts), outside any scene. Characters the
// face lacks come from the system font fontconfig picks for them. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Kits/Host/RgbaImage.h"

// The width in pixels the line takes at the pixel size; 0 when no face could be opened.
int MeasureTextLine(const std::string& text, int pixelSize);

// Splits the text into lines no wider than the width at the pixel size, at spaces and at its
// line breaks; a word wider than the width keeps a line of its own.
std::vector<std::string> WrapText(const std::string& text, int pixelSize, int width);

// Draws the line centred on the point, its colour blended by each glyph's coverage. False when no
// face could be opened (logged once).
bool DrawTextLine(RgbaImage& picture, const std::string& text, int pixelSize, float centreX, float centreY,
                  const std::array<uint8_t, 3>& colour);
