#pragma once
// The particles module joins the engine: AnnounceParticlesModule hands the module's class
// registrations to the engine's class list (for the tools and tests); ConnectParticles does that
// for the player and fills the frame's particle update and job sync, the render loops' particle
// batch drawer and the update after a level load. Once, at start-up, before the engine starts.

void AnnounceParticlesModule();
void ConnectParticles();
