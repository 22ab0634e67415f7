#include "Runtime/Objects/GlobalCallbacks.h"

GlobalCallbacks& GetGlobalCallbacks()
{
    static GlobalCallbacks s_GlobalCallbacks;
    return s_GlobalCallbacks;
}
