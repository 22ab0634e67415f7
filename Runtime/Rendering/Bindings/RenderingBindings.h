#pragma once
// The internal calls of the managed rendering classes, each unit registered as one run before any
// script loads.

#include <cstddef>
#include <vector>

struct InternalCallEntry;

void RegisterRenderingBindings();

// The units' tables, for the check of their names.
struct BindingTable
{
    const InternalCallEntry* entries;
    size_t count;
};
BindingTable GetMeshBindings();
BindingTable GetRendererBindings();
BindingTable GetGLBindings();
BindingTable GetScreenBindings();
BindingTable GetTextureBindings();
BindingTable GetRenderTextureBindings();
// Every unit, in registration order.
std::vector<BindingTable> GetRenderingBindingTables();
