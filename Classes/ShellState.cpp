/*
 * Holds the shell's shared flags in one object that lasts for the process.
 */
#include "Classes/ShellState.h"

ShellState& GetShellState()
{
    static ShellState s_State;
    return s_State;
}
