#pragma once
// Hands the object model the font and text-mesh classes (before RegisterCoreClasses runs).
void AnnounceTextClasses();

// The module's upward entries, from the shell's list of module connections: the classes, the
// loop's release of idle text layouts, the world's release of all of them, and the Font and
// TextMesh internal calls.
void ConnectText();
