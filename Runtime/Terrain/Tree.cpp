/*
 * Answers the will-render message by writing the wind at the mesh renderer's world bounds into its
 * property block. InitializeClass has to run first: it sets up the property name shared by the
 * trees and registers the callback that leads to OnWillRenderObject.
 */
#include "Runtime/Terrain/Tree.h"

#include "Runtime/Graphics/MaterialPropertyBlock.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/WindZone.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"

namespace
{
FastPropertyName s_WindName;

void OnWillRenderObjectHandler(Object* receiver, int, MessageData&)
{
    static_cast<Tree*>(receiver)->OnWillRenderObject();
}
}  // namespace

template <class TransferFunction>
void Tree::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(Tree)

void Tree::InitializeClass()
{
    s_WindName.Init("_Wind");
    RegisterMessageCallback(kClassID, kOnWillRenderObjectMessage, &OnWillRenderObjectHandler, kMessageNoParameter);
}

void Tree::OnWillRenderObject()
{
    Orvun::GameObject* gameObject = GetGameObject();
    MeshRenderer* renderer =
        gameObject ? static_cast<MeshRenderer*>(gameObject->GetComponentExactType(MeshRenderer::kClassID)) : nullptr;
    if (!renderer)
        return;
    const Vector4f wind = ComputeTotalWind(GetWindZoneList(), renderer->GetWorldAABB());
    MaterialPropertyBlock& block = renderer->GetOrCreatePropertyBlock();
    // Clearing leaves the wind as the block's only property, so values that other code put there
    // do not survive this call.
    block.Clear();
    block.AddPropertyVector(s_WindName.index, wind);
    // The hash describes the block's contents, so it is computed after the last change to them.
    renderer->ComputeCustomPropertiesHash();
}
