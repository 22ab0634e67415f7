#pragma once
// The 2D physics module joins the engine: AnnouncePhysics2DClasses hands the module's class
// registrations to the engine's module list (for programs that only need the classes: the tools,
// tests); ConnectPhysics2D does that for the player, whose settings class's set-up makes the world
// and fills the player loop's three 2D physics entries. Once, at start-up, before the engine starts.

void AnnouncePhysics2DClasses();
void ConnectPhysics2D();
