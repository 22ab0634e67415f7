#include "Runtime/Platform/PlatformConnection.h"

#include "Runtime/Platform/Bindings/PlayerPrefsBindings.h"

void ConnectPlatform()
{
    RegisterPlayerPrefsBindings();
}
