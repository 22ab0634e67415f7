#include "Classes/ScreenBlit.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

void BlitLowerResTexture(uint32_t, uint32_t width, uint32_t height, uint32_t screenWidth, uint32_t screenHeight)
{
    // The draw needs the device's render textures and the "Hidden/BlitCopy" shader, which the
    // engine does not have yet: say so once instead of showing a black screen silently.
    static bool s_Reported = false;
    if (s_Reported)
        return;
    s_Reported = true;
    ErrorString(FormatString("The picture rendered at %u x %u cannot be shown on the %u x %u screen yet: the blit needs "
                             "render textures and the \"Hidden/BlitCopy\" shader",
                             width, height, screenWidth, screenHeight));
}
