#pragma once
// References to scene renderers ("PPtr<Renderer>"). The renderer component is built with the
// renderer classes; here a reference is an instance ID, checked against the renderer class when it
// resolves.

#include "Runtime/Objects/PPtr.h"

struct RendererReferenceName
{
    static const char* GetTypeString() { return "Renderer"; }
};
typedef PPtr<RendererReferenceName> RendererReference;

// Null for 0; else the object registered under the ID, or read from its file when none is. An
// object that is not a renderer (class "Renderer" or derived) gives null too.
Object* ResolveRendererReference(const RendererReference& reference);
