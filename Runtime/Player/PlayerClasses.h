#pragma once
// Hands the object model the callbacks of the settings managers this module implements, of the
// loading module's classes and of the script classes, so that the core class list registers them
// with their factories.
// Runs before RegisterCoreClasses.

void AnnouncePlayerClasses();
