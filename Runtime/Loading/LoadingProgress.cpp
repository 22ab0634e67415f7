/*
 * Holds one process-wide wake event, constructed on the first call.
 */
#include "Runtime/Loading/LoadingProgress.h"

WakeEvent& GetMainThreadLoadingWake()
{
    static WakeEvent s_Wake;
    return s_Wake;
}
