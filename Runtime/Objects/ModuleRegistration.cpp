/*
 * Gathers the registration functions of the optional modules and runs them in two passes, one for
 * classes and one for bindings. Whichever pass runs first calls the announcers in enum order, and
 * these append to the table both passes then walk. Announcers therefore have to be set before the
 * first pass.
 */
#include "Runtime/Objects/ModuleRegistration.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
constexpr int kMaxModuleRegistrations = kEngineModuleCount;

void (*s_Announcers[kEngineModuleCount])() = {};
ModuleRegistration s_ModuleRegistrations[kMaxModuleRegistrations];
int s_ModuleRegistrationCount = 0;

void FillOnFirstUse()
{
    // A non-empty table counts as filled, so an entry added directly before the first pass would
    // keep the announcers from being called.
    if (s_ModuleRegistrationCount > 0)
        return;
    for (void (*announce)() : s_Announcers)
    {
        if (announce)
            announce();
    }
}
}  // namespace

void SetModuleAnnouncer(EngineModule module, void (*announce)())
{
    if (module < 0 || module >= kEngineModuleCount)
        return;
    s_Announcers[module] = announce;
}

void AddModuleRegistration(const ModuleRegistration& registration)
{
    if (s_ModuleRegistrationCount == kMaxModuleRegistrations)
    {
        ErrorString(FormatString("Only %d engine modules can register; one more was refused.", kMaxModuleRegistrations));
        return;
    }
    s_ModuleRegistrations[s_ModuleRegistrationCount++] = registration;
}

void RunModuleClassRegistrations()
{
    FillOnFirstUse();
    for (int i = 0; i < s_ModuleRegistrationCount; ++i)
    {
        if (s_ModuleRegistrations[i].registerClasses)
            s_ModuleRegistrations[i].registerClasses();
    }
}

void RunModuleBindingRegistrations()
{
    FillOnFirstUse();
    for (int i = 0; i < s_ModuleRegistrationCount; ++i)
    {
        if (s_ModuleRegistrations[i].registerBindings)
            s_ModuleRegistrations[i].registerBindings();
    }
}
