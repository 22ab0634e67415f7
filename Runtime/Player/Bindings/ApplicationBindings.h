#pragma once
// The internal calls behind the managed Application class (levels, quitting, player settings,
// versions, frame rate, the script log callback, the loading priority, the user's authorizations)
// and Debug.isDebugBuild.

#include <string>

#include "Runtime/Core/Utilities/SlotTable.h"

// What the bindings ask of the application shell, which fills the entries at start-up. An empty
// entry is reported when a script asks for it.
#define ORVUN_APPLICATION_SERVICES_SLOTS(SLOT)                                               \
    /* The device language's number, 40 for any other language. */                           \
    SLOT(Shell, int (*)(), systemLanguage)                                                   \
    /* 0 none, 1 carrier data, 2 local network. */                                           \
    SLOT(Shell, int (*)(), internetReachability)                                             \
    SLOT(Shell, void (*)(const std::string& url), openURL)                                   \
    /* The process's copy buffer the GUI copies to and pastes from. */                        \
    SLOT(Shell, std::string (*)(), systemCopyBuffer)                                         \
    SLOT(Shell, void (*)(const std::string& text), setSystemCopyBuffer)

struct ApplicationServices
{
    ORVUN_APPLICATION_SERVICES_SLOTS(ORVUN_DECLARE_SLOT)
};

ApplicationServices& GetApplicationServices();

// Hands them to the script runtime; called before it starts.
void RegisterApplicationBindings();
