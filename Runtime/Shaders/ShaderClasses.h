#pragma once
// Hands the object model the callbacks of the classes this module implements, so that the core
// class list registers them with their factories. Runs before RegisterCoreClasses.

void AnnounceShaderClasses();

// The module's upward entries, from the shell's list of module connections: the script mapper's
// and the program assets' class callbacks; the graphics layer's property name slot, sub-program
// deleter and built-in texture binding; the shader state's start and end with the engine.
void ConnectShaders();

// The procedural materials' place at the start of each frame: the finished generations are
// uploaded and the worker is woken (the system itself starts with graphics, as the package
// class's set-up).
void ConnectProceduralMaterials();
