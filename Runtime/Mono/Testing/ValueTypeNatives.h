#pragma once
// Internal calls through which the C# tests check that the managed math value types cross into
// native code with the bits and layout of the engine's own types.

void AddValueTypeTestNatives();
