#pragma once
// The internal calls behind the managed Font and TextMesh classes: fonts made by scripts, their
// names, glyph records and on-demand characters; every text-mesh property.

// Added to the script runtime's calls before it starts (the module's connection).
void RegisterTextBindings();
