/*
 * Holds the shared slots, built on first use so initialisation order doesn't matter.
 */
#include "Runtime/Graphics/BuiltinTextureSlots.h"

BuiltinTextureSlots& GetBuiltinTextureSlots()
{
    static BuiltinTextureSlots s_Slots;
    return s_Slots;
}
