#pragma once
// The internal call of the managed Cursor class over the engine's cursor state.

void RegisterCursorBindings();
