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

// The renderer the reference names when it is one (class "Renderer" or derived), else null.
Object* ResolveRenderer(const RendererReference& reference);
