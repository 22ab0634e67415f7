#include "Runtime/Graphics/GfxCapabilities.h"

GfxCapabilities gGraphicsCaps;
