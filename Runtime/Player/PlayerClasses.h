#pragma once
// Hands the object model the callbacks of the settings managers this module implements, so that
// the core class list registers them with their factories, together with the script classes.
// Runs before RegisterCoreClasses.

void AnnouncePlayerClasses();
