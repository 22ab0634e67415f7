#pragma once
// The internal calls of the managed WWW: a handle holding one counted reference to a native
// download in its first field (0 once disposed).

void RegisterWWWBindings();
