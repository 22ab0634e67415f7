#pragma once
// Hands the object model the clip classes (before RegisterCoreClasses runs).
void AnnounceAnimationClasses();

// The module's upward entries, from the shell's list of module connections.
void ConnectAnimation();
