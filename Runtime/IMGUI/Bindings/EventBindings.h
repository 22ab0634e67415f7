#pragma once
// The internal calls of the managed OrvunEngine.Event: its first field holds the address of the
// native record it reads and writes. Records made by "Init" and "InitCopy" belong to their managed
// event and are freed by its "Cleanup"; an attached record (the master event) is never freed.

#include <cstddef>

// Added before the first managed call.
void RegisterEventBindings();
// How many records the managed events own now.
size_t CountOwnedEventRecords();
