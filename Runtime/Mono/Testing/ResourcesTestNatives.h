#pragma once
// Internal calls through which the C# tests of the Resources class get a resource catalogue and a
// built-in resource file read back from files they wrote, and look at the native objects behind
// wrappers. Added before the script runtime starts; the catalogue's class is announced with them.

void AddResourcesTestNatives();
