#pragma once
// The test programs' game clock (C# class OrvunEngineTests.TimeNatives): one step of the engine's
// time manager as a 30 Hz capture steps it.

// Registers the natives; the time manager must be in its slot when they are called.
void AddTimeTestNatives();
