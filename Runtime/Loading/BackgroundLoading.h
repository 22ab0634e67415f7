#pragma once
// The loading workers that run in real time beside the frames: a web archive's decoder, the
// bundle cache's scan, the loading queue's thread. A headless frame waits for them so that what
// a download or a load brings arrives at the same frame in every run.

// Whether one of them is busy with work it can finish without the main thread.
bool IsBackgroundLoadingBusy();
