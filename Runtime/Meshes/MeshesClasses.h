#pragma once
// Hands the object model the mesh class (before RegisterCoreClasses runs).
void AnnounceMeshesClasses();

// The module's upward entries, from the shell's list of module connections.
void ConnectMeshes();
