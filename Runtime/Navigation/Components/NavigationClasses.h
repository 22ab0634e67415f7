#pragma once
// The navigation module joins the engine: AnnounceNavigationClasses hands the module's class
// registrations to the engine's module list (for programs that only need the classes: the tools,
// tests); ConnectNavigation does that for the player, whose settings class's set-up makes the
// navigation manager and fills the player loop's navigation step. Once, at start-up, before the
// engine starts.

void AnnounceNavigationClasses();
void ConnectNavigation();
