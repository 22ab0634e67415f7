#include "Runtime/Text/Internal/FreeTypeLibrary.h"

#include "Runtime/Core/Logging/Log.h"

namespace
{
FT_Library s_Library = nullptr;
FT_Bitmap s_ConversionBitmap;
bool s_ConversionBitmapMade = false;
} // namespace

void StartFreeType()
{
    if (s_Library)
        return;
    if (FT_Init_FreeType(&s_Library) != 0)
    {
        s_Library = nullptr;
        ErrorString("Could not initialize FreeType");
    }
}

void StopFreeType()
{
    if (s_ConversionBitmapMade && s_Library)
        FT_Bitmap_Done(s_Library, &s_ConversionBitmap);
    s_ConversionBitmapMade = false;
    if (s_Library)
        FT_Done_FreeType(s_Library);
    s_Library = nullptr;
}

FT_Library GetFreeTypeLibrary()
{
    return s_Library;
}

FT_Bitmap& GetSharedConversionBitmap()
{
    if (!s_ConversionBitmapMade)
    {
        FT_Bitmap_New(&s_ConversionBitmap);
        s_ConversionBitmapMade = true;
    }
    return s_ConversionBitmap;
}
