#pragma once
// The particles module's classes join the engine's class list (for the tools, tests and, once the
// frame entries exist, the player). Once, at start-up, before the engine starts.

void AnnounceParticlesModule();
