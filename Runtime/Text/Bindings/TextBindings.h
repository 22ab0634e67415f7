#pragma once
// The internal calls behind the managed Font and TextMesh classes: fonts made by scripts, their
// names, glyph records and on-demand characters; every text-mesh property.

#include "Runtime/Mono/ScriptingRuntime.h"

// Added to the script runtime's calls before it starts (the module's connection).
void RegisterTextBindings();
// TextMesh's run, then Font's.
BindingTable GetTextBindings();
