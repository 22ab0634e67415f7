#pragma once
// Hands the object model the callbacks of the classes this module implements, so that the core
// class list registers them with their factories. Runs before RegisterCoreClasses.

void AnnounceShaderClasses();

// The module's upward entries, from the shell's list of module connections: the script mapper's
// and the program assets' class callbacks; the graphics layer's property name slot, sub-program
// deleter and built-in texture binding; the shader state's start and end with the engine.
void ConnectShaders();
