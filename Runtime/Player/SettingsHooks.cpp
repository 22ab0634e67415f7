#include "Runtime/Player/SettingsHooks.h"

SettingsHooks& GetSettingsHooks()
{
    static SettingsHooks s_Hooks;
    return s_Hooks;
}
