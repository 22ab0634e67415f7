/*
 * Asks the three workers in turn and stops at the first busy one.
 */
#include "Runtime/Loading/BackgroundLoading.h"

#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/WebArchiveStream.h"

bool IsBackgroundLoadingBusy()
{
    return WebArchiveStream::AnyWorkerBusy() || IsCurrentCacheScanning() || IsPreloadThreadWorking();
}
