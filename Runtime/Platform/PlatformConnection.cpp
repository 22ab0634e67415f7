/*
 * Gathers the platform module's three binding registrations behind one call, so its caller needs
 * none of their headers.
 */
#include "Runtime/Platform/PlatformConnection.h"

#include "Runtime/Platform/Bindings/InputBindings.h"
#include "Runtime/Platform/Bindings/PlayerPrefsBindings.h"
#include "Runtime/Platform/Bindings/iPhoneInputBindings.h"

void ConnectPlatform()
{
    RegisterPlayerPrefsBindings();
    RegisterInputBindings();
    RegisterIPhoneInputBindings();
}
