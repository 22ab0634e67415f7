#pragma once
// Native records a script finaliser lets go of. The runtime runs finalisers on a thread of its
// own, while the main thread may still read or call through the same record (a download's
// callbacks, the GUI's current event): the release itself runs on the main thread only.
//
// Threads: ReleaseOnMainThread from any thread; the rest on the main thread.

#include <cstddef>

typedef void (*MainThreadRelease)(void* record);

// Runs release(record) now on the main thread; from any other thread it waits for the main
// thread's next RunQueuedMainThreadReleases. A null record is ignored.
void ReleaseOnMainThread(MainThreadRelease release, void* record);
// The waiting releases, in the order they were queued; once per frame and at the engine's end.
void RunQueuedMainThreadReleases();
size_t CountQueuedMainThreadReleases();
