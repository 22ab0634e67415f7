#include "Runtime/Objects/CoreClasses.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Objects/LevelGameManager.h"
#include "Runtime/Objects/ModuleRegistration.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"

namespace
{
struct CoreClass
{
    int classID;
    const char* name;
    int baseClassID;
    bool isAbstract;
    ClassCallback registerClass;
    ClassCallback initialize = nullptr;
    ClassCallback cleanup = nullptr;
};

template <int kClassID>
void RegisterDeclaredClass();

// The core module's classes in the order their callbacks are recorded. A class whose native
// implementation is not part of the engine yet is registered by name, base and abstract flag
// only: class tests answer for it, and creating it answers null.
const CoreClass kCoreClasses[] = {
    {1, "GameObject", 18, false, &Orvun::GameObject::RegisterClass, &Orvun::GameObject::InitializeClass,
     &Orvun::GameObject::CleanupClass},
    {2, "Component", 18, false, &Orvun::Component::RegisterClass},
    {3, "LevelGameManager", 9, true, &LevelGameManager::RegisterClass},
    {4, "Transform", 2, false, &Transform::RegisterClass},
    {5, "TimeManager", 6, false, &RegisterDeclaredClass<5>},
    {6, "GlobalGameManager", 9, true, &GlobalGameManager::RegisterClass},
    {8, "Behaviour", 2, true, &Behaviour::RegisterClass, &CreateBehaviourManagers, &DestroyBehaviourManagers},
    {9, "GameManager", 0, true, &GameManager::RegisterClass},
    {12, "ParticleAnimator", 2, false, &RegisterDeclaredClass<12>},
    {13, "InputManager", 6, false, &RegisterDeclaredClass<13>},
    {15, "EllipsoidParticleEmitter", 88, false, &RegisterDeclaredClass<15>},
    {17, "Pipeline", 2, false, &RegisterDeclaredClass<17>},
    {18, "EditorExtension", 0, false, &EditorExtension::RegisterClass},
    {20, "Camera", 8, false, &RegisterDeclaredClass<20>},
    {21, "Material", 130, false, &RegisterDeclaredClass<21>},
    {43, "Mesh", 130, false, &RegisterDeclaredClass<43>},
    {23, "MeshRenderer", 25, false, &RegisterDeclaredClass<23>},
    {33, "MeshFilter", 2, false, &RegisterDeclaredClass<33>},
    {25, "Renderer", 2, true, &RegisterDeclaredClass<25>},
    {26, "ParticleRenderer", 25, false, &RegisterDeclaredClass<26>},
    {27, "Texture", 130, true, &RegisterDeclaredClass<27>},
    {28, "Texture2D", 27, false, &RegisterDeclaredClass<28>},
    {29, "SceneSettings", 3, false, &RegisterDeclaredClass<29>},
    {41, "OcclusionPortal", 2, false, &RegisterDeclaredClass<41>},
    {45, "Skybox", 8, false, &RegisterDeclaredClass<45>},
    {47, "QualitySettings", 6, false, &RegisterDeclaredClass<47>},
    {48, "Shader", 49, false, &RegisterDeclaredClass<48>},
    {49, "TextAsset", 130, false, &RegisterDeclaredClass<49>},
    {72, "ComputeShader", 130, false, &RegisterDeclaredClass<72>},
    {76, "WorldParticleCollider", 2, false, &RegisterDeclaredClass<76>},
    {78, "TagManager", 6, false, &TagManager::RegisterClass},
    {84, "RenderTexture", 27, false, &RegisterDeclaredClass<84>},
    {87, "MeshParticleEmitter", 88, false, &RegisterDeclaredClass<87>},
    {88, "ParticleEmitter", 2, true, &RegisterDeclaredClass<88>},
    {89, "Cubemap", 28, false, &RegisterDeclaredClass<89>},
    {92, "GUILayer", 8, false, &RegisterDeclaredClass<92>},
    {94, "ScriptMapper", 6, false, &RegisterDeclaredClass<94>},
    {96, "TrailRenderer", 25, false, &RegisterDeclaredClass<96>},
    {98, "DelayedCallManager", 6, false, &DelayedCallManager::RegisterClass},
    {102, "TextMesh", 2, false, &RegisterDeclaredClass<102>},
    {108, "Light", 8, false, &RegisterDeclaredClass<108>},
    {109, "CGProgram", 49, false, &RegisterDeclaredClass<109>},
    {197, "LightProbes", 130, false, &RegisterDeclaredClass<197>},
    {147, "ResourceManager", 6, false, &RegisterDeclaredClass<147>},
    {117, "Texture3D", 27, false, &RegisterDeclaredClass<117>},
    {119, "Projector", 8, false, &RegisterDeclaredClass<119>},
    {120, "LineRenderer", 25, false, &RegisterDeclaredClass<120>},
    {121, "Flare", 130, false, &RegisterDeclaredClass<121>},
    {122, "Halo", 8, false, &RegisterDeclaredClass<122>},
    {123, "LensFlare", 8, false, &RegisterDeclaredClass<123>},
    {124, "FlareLayer", 8, false, &RegisterDeclaredClass<124>},
    {125, "HaloLayer", 8, false, &RegisterDeclaredClass<125>},
    {127, "HaloManager", 3, false, &RegisterDeclaredClass<127>},
    {150, "PreloadData", 130, false, &RegisterDeclaredClass<150>},
    {157, "LightmapSettings", 3, false, &RegisterDeclaredClass<157>},
    {104, "RenderSettings", 3, false, &RegisterDeclaredClass<104>},
    {130, "NamedObject", 18, true, &NamedObject::RegisterClass},
    {132, "GUIText", 133, false, &RegisterDeclaredClass<132>},
    {131, "GUITexture", 133, false, &RegisterDeclaredClass<131>},
    {128, "Font", 130, false, &RegisterDeclaredClass<128>},
    {133, "GUIElement", 8, true, &RegisterDeclaredClass<133>},
    {137, "SkinnedMeshRenderer", 25, false, &RegisterDeclaredClass<137>},
    {141, "BuildSettings", 6, false, &RegisterDeclaredClass<141>},
    {142, "AssetBundle", 130, false, &RegisterDeclaredClass<142>},
    {192, "OcclusionArea", 2, false, &RegisterDeclaredClass<192>},
    {198, "ParticleSystem", 2, false, &RegisterDeclaredClass<198>},
    {199, "ParticleSystemRenderer", 25, false, &RegisterDeclaredClass<199>},
    {30, "GraphicsSettings", 6, false, &RegisterDeclaredClass<30>},
    {129, "PlayerSettings", 6, false, &RegisterDeclaredClass<129>},
    {184, "SubstanceArchive", 130, false, &RegisterDeclaredClass<184>},
    {185, "ProceduralMaterial", 21, false, &RegisterDeclaredClass<185>},
    {186, "ProceduralTexture", 27, false, &RegisterDeclaredClass<186>},
    {205, "LODGroup", 2, false, &RegisterDeclaredClass<205>},
    {220, "LightProbeGroup", 8, false, &RegisterDeclaredClass<220>},
    {182, "WindZone", 8, false, &RegisterDeclaredClass<182>},
    {115, "MonoScript", 49, false, &RegisterDeclaredClass<115>},
    {116, "MonoManager", 6, false, &RegisterDeclaredClass<116>},
    {114, "MonoBehaviour", 8, false, &RegisterDeclaredClass<114>},
    {148, "NetworkView", 8, false, &RegisterDeclaredClass<148>},
    {149, "NetworkManager", 6, false, &RegisterDeclaredClass<149>},
    {155, "MasterServerInterface", 6, false, &RegisterDeclaredClass<155>},
    {212, "SpriteRenderer", 25, false, &RegisterDeclaredClass<212>},
    {213, "Sprite", 130, false, &RegisterDeclaredClass<213>},
};
constexpr int kCoreClassCount = sizeof(kCoreClasses) / sizeof(kCoreClasses[0]);
static_assert(kCoreClassCount == 83, "the core module records 83 classes");

// Parallel to kCoreClasses: the callbacks handed over by the modules that implement a class.
CoreClassCallbacks s_Implementations[kCoreClassCount];

int FindCoreClassIndex(int classID)
{
    for (int index = 0; index < kCoreClassCount; ++index)
    {
        if (kCoreClasses[index].classID == classID)
            return index;
    }
    return -1;
}

const CoreClass* FindCoreClass(int classID)
{
    const int index = FindCoreClassIndex(classID);
    return index < 0 ? nullptr : &kCoreClasses[index];
}

CoreClassCallbacks CallbacksOf(int index)
{
    if (s_Implementations[index].registerClass)
        return s_Implementations[index];
    CoreClassCallbacks declared;
    declared.registerClass = kCoreClasses[index].registerClass;
    declared.initialize = kCoreClasses[index].initialize;
    declared.cleanup = kCoreClasses[index].cleanup;
    return declared;
}

void RegisterBaseWhenMissing(int baseClassID)
{
    if (ClassRegistry::FindClass(baseClassID))
        return;
    if (baseClassID == Object::kClassID)
        Object::RegisterClass();
    else if (const int index = FindCoreClassIndex(baseClassID); index >= 0)
        CallbacksOf(index).registerClass();
}

template <int kClassID>
void RegisterDeclaredClass()
{
    const CoreClass* entry = FindCoreClass(kClassID);
    RegisterBaseWhenMissing(entry->baseClassID);
    ClassRegistry::RegisterClass(kClassID, entry->baseClassID, entry->name, 0, nullptr, entry->isAbstract);
}
}  // namespace

bool SetCoreClassCallbacks(int classID, const CoreClassCallbacks& callbacks)
{
    const int index = FindCoreClassIndex(classID);
    if (index < 0 || !callbacks.registerClass)
    {
        ErrorString(FormatString("Class ID %d cannot take callbacks: %s.", classID,
                                 index < 0 ? "it is not in the core class list" : "its registration is missing"));
        return false;
    }
    s_Implementations[index] = callbacks;
    return true;
}

void RegisterCoreClasses()
{
    for (int index = 0; index < kCoreClassCount; ++index)
    {
        const CoreClassCallbacks callbacks = CallbacksOf(index);
        ClassRegistry::RegisterClassCallbacks(kCoreClasses[index].classID, callbacks.registerClass,
                                              callbacks.initialize, callbacks.initializeAfterGraphics,
                                              callbacks.cleanup);
    }
    RunModuleClassRegistrations();
}
