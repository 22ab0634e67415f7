/*
 * Holds the single hook table, created on first use and shared by all callers.
 */
#include "Runtime/Player/SettingsHooks.h"

#include "Runtime/Core/Utilities/SlotInventory.h"

SettingsHooks& GetSettingsHooks()
{
    static SettingsHooks s_Hooks;
    return s_Hooks;
}

ORVUN_LIST_SLOTS(SettingsHooks, &GetSettingsHooks(), ORVUN_SETTINGS_HOOKS_SLOTS)
