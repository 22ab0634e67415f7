#pragma once
// The navigation module joins the engine: AnnounceNavigationClasses hands the module's class
// registrations to the engine's module list (for programs that only need the classes: the tools,
// tests); the settings class's set-up makes the navigation manager and fills the player loop's
// navigation step. ConnectNavigation (the bindings) does this and registers the internal calls for
// the player. Once, at start-up, before the engine starts.

void AnnounceNavigationClasses();
