/*
 * Builds two maps, code to name and name to code, and answers lookups in both directions from
 * them. KeyNameTable fills the first map from a fixed list and from numbered ranges, then inverts
 * it into the second, so a new key has to be added in one place only. StringToKey and KeyToString
 * touch the maps only once TablesReady confirms that they exist. Before the build and after
 * CleanupKeyNameTable, both log an error and answer 0 or an empty text.
 */
#include "Runtime/Player/KeyNames.h"

#include <map>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"

namespace
{
typedef std::map<int, std::string, std::less<int>, STLAllocator<std::pair<const int, std::string>, kMemUtility>>
    CodeToName;
typedef std::map<std::string, int, std::less<std::string>,
                 STLAllocator<std::pair<const std::string, int>, kMemUtility>>
    NameToCode;

CodeToName* s_CodeToName = nullptr;
NameToCode* s_NameToCode = nullptr;
bool s_Built = false;

struct NamedKey
{
    int code;
    const char* name;
};

// The keys whose names are not generated from a range.
const NamedKey kNamedKeys[] = {
    {8, "backspace"}, {9, "tab"}, {12, "clear"}, {13, "return"}, {19, "pause"}, {27, "escape"}, {32, "space"},
    {127, "delete"}, {266, "[.]"}, {267, "[/]"}, {268, "[*]"}, {269, "[-]"}, {270, "[+]"}, {271, "enter"},
    {272, "equals"}, {273, "up"}, {274, "down"}, {275, "right"}, {276, "left"}, {277, "insert"}, {278, "home"},
    {279, "end"}, {280, "page up"}, {281, "page down"}, {300, "numlock"}, {301, "caps lock"},
    {302, "scroll lock"}, {303, "right shift"}, {304, "left shift"}, {305, "right ctrl"}, {306, "left ctrl"},
    {307, "right alt"}, {308, "left alt"}, {309, "right cmd"}, {310, "left cmd"}, {311, "left super"},
    {312, "right super"}, {313, "alt gr"}, {314, "compose"}, {315, "help"}, {316, "print screen"},
    {317, "sys req"}, {318, "break"}, {319, "menu"}, {320, "power"}, {321, "euro"}, {322, "undo"},
};

// Names each code after the ASCII character it equals, both ends included: 97 to 122 gives "a" to
// "z".
void AddCharacterKeys(CodeToName& names, int first, int last)
{
    for (int code = first; code <= last; ++code)
        names[code] = std::string(1, static_cast<char>(code));
}

// The number in the name runs along with the code: first 282, count 15 and firstNumber 1 give 282
// "f1" up to 296 "f15". The format must take exactly one int.
void AddNumberedKeys(CodeToName& names, int first, int count, const char* format, int firstNumber)
{
    for (int i = 0; i < count; ++i)
        names[first + i] = FormatString(format, firstNumber + i);
}

void FillCodeToName(CodeToName& names)
{
    for (const NamedKey& key : kNamedKeys)
        names[key.code] = key.name;
    // This range also sets 37, so the erase has to stay after it.
    AddCharacterKeys(names, 33, 64);
    // '%' has no key.
    names.erase(37);
    // Codes 65 to 90 are left out on purpose of the ranges: letters are known by their lower-case
    // form, so "a" is 97 while "A" finds no key.
    AddCharacterKeys(names, 91, 96);
    AddCharacterKeys(names, 97, 122);
    AddNumberedKeys(names, 160, 96, "world %d", 0);
    AddNumberedKeys(names, 256, 10, "[%d]", 0);
    AddNumberedKeys(names, 282, 15, "f%d", 1);
    AddNumberedKeys(names, kMouseButtonKeyCode, 7, "mouse %d", 0);
    for (int joystick = 0; joystick < kJoystickCount; ++joystick)
    {
        for (int button = 0; button < kButtonsPerJoystick; ++button)
        {
            // Joystick 2, button 3 gives 330 + 20 * 2 + 3 = 373. The last one, joystick 11 with
            // button 19, gives 569, the top of the code space.
            const int code = kJoystickButtonKeyCode + kButtonsPerJoystick * joystick + button;
            names[code] = joystick == 0 ? FormatString("joystick button %d", button)
                                        : FormatString("joystick %d button %d", joystick, button);
        }
    }
}

bool TablesReady()
{
    if (s_Built)
        return true;
    ErrorString("Key names are used before the input manager's class initialisation built them.");
    return false;
}
}  // namespace

void KeyNameTable()
{
    if (s_Built)
        return;
    s_Built = true;
    s_CodeToName = ORVUN_NEW(kMemUtility, CodeToName);
    s_NameToCode = ORVUN_NEW(kMemUtility, NameToCode);
    FillCodeToName(*s_CodeToName);
    // Walked in ascending code, so were a name used twice the higher code would win.
    for (const auto& entry : *s_CodeToName)
        (*s_NameToCode)[entry.second] = entry.first;
}

void CleanupKeyNameTable()
{
    // Resetting the pointers and the flag together lets KeyNameTable build the maps afresh after a
    // clean-up.
    ORVUN_DELETE(kMemUtility, s_CodeToName);
    ORVUN_DELETE(kMemUtility, s_NameToCode);
    s_CodeToName = nullptr;
    s_NameToCode = nullptr;
    s_Built = false;
}

int StringToKey(const std::string& name)
{
    // The 0 for tables that are not built looks the same to the caller as the 0 for an unknown
    // name; only the log tells them apart.
    if (!TablesReady())
        return 0;
    NameToCode::const_iterator found = s_NameToCode->find(name);
    return found == s_NameToCode->end() ? 0 : found->second;
}

std::string KeyToString(int keyCode)
{
    if (!TablesReady())
        return std::string();
    CodeToName::const_iterator found = s_CodeToName->find(keyCode);
    return found == s_CodeToName->end() ? std::string() : found->second;
}
