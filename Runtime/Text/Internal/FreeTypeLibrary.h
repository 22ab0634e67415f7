#pragma once
// The process's one FreeType library and the bitmap that glyphs not delivered as 8-bit grey are
// converted into. Started by the Font class's initialisation, released by its shut-down.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

void StartFreeType();
void StopFreeType();
// Null when FreeType did not start.
FT_Library GetFreeTypeLibrary();
// Made on first use.
FT_Bitmap& GetSharedConversionBitmap();
