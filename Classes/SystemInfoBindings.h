#pragma once
// The internal calls behind the managed SystemInfo class: the platform's answers of SystemInfo.h
// and the graphics device's capability record.

// Hands them to the script runtime; called before it starts.
void RegisterSystemInfoBindings();
