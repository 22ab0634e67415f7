#pragma once
// The platform module's upward entries, from the shell's list of module connections (before the
// script runtime starts): the PlayerPrefs class's internal calls.

void ConnectPlatform();
