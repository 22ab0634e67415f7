#pragma once
// The optional engine modules announce their class and binding registration here, so that the
// core start-up runs them without naming the modules.

struct ModuleRegistration
{
    void (*registerClasses)();   // records the module's class callbacks
    void (*registerBindings)();  // registers the module's internal calls
};

// The modules in the order their registrations run.
enum EngineModule
{
    kNavigationModule = 0,
    kAnimationModule,
    kPhysicsModule,
    kTerrainModule,
    kPhysics2DModule,
    kAudioModule,
    // Classes and bindings of the program itself, after the engine's (a test program's stand-ins).
    kProgramModule,
    kEngineModuleCount
};

// The program that links a module hands the core its announcing function, which calls
// AddModuleRegistration (and may set the module's interface).
void SetModuleAnnouncer(EngineModule module, void (*announce)());

void AddModuleRegistration(const ModuleRegistration& registration);
// On first use the table is filled by the modules' announcers in module order; then every
// entry's function runs in table order.
void RunModuleClassRegistrations();
void RunModuleBindingRegistrations();
