#pragma once
// The internal calls of the managed legacy animation classes, registered by the module's
// connection before the runtime starts: events, clips and curves, then Animation and its states.

void RegisterAnimationBindings();
// The parts of the list, each registered by its own file.
void RegisterAnimationClipBindings();
void RegisterAnimationComponentBindings();
