#pragma once
// The 3D physics module joins the engine: AnnouncePhysicsModule hands the module's class
// registrations to the engine's module list (for programs that only need the classes: the tools,
// tests); ConnectPhysics does that for the player, whose physics manager's class initialisation
// fills the player loop's five physics entries. Once, at start-up, before the engine starts.

void AnnouncePhysicsModule();
void ConnectPhysics();
