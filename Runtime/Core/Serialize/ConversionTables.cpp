/*
 * Holds both conversion tables in one heap object that exists between InitializeConversionTables
 * and CleanupConversionTables. Registering and clearing go through Tables(), which asserts when
 * the object is missing, and then change nothing; the getters just return null. The tables store
 * the name pointers and compare the text behind them, so registered strings must outlive their
 * entries.
 */
#include "Runtime/Core/Serialize/ConversionTables.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"

namespace
{
struct ConversionTables
{
    TypeNameCompatibilityTable typeNames;
    FieldNameConversionTable fieldNames;
};

ConversionTables* s_Tables = nullptr;

ConversionTables* Tables()
{
    if (!s_Tables)
        AssertString("The layout conversion tables are used before start-up created them");
    return s_Tables;
}

// Each row is stored name, then current name, and holds in that direction only: map to vector does
// not add vector to map. A stored name may have several rows, as Vector3f does.
const char* const kBuiltinTypeNamePairs[][2] = {
    {"PPtr<TransformComponent>", "PPtr<Transform>"},
    {"PPtr<FileTexture>", "PPtr<Texture2D>"},
    {"PPtr<FileTexture>", "PPtr<Texture>"},
    {"PPtr<Animation>", "PPtr<AnimationClip>"},
    {"PPtr<GOComponent>", "PPtr<Component>"},
    {"PPtr<Script>", "PPtr<TextAsset>"},
    {"UniqueIdentifier", "GUID"},
    {"Vector3f", "Vector2f"},
    {"Vector3f", "Vector4f"},
    {"vector_set", "set"},
    {"vector_map", "map"},
    {"map", "vector"},
    {"set", "vector"},
    {"list", "vector"},
    {"deque", "vector"},
    {"dynamic_array", "vector"},
    {"TypelessData", "dynamic_array"},
    {"tricky_vector", "vector"},
    {"PPtr<DataTemplate>", "PPtr<Prefab>"},
    {"PPtr<EditorExtension>", "PPtr<Object>"},
    {"GUIStyle", "vector"},
    {"Generic Mono", "GUIStyle"},
    {"Generic Mono", "RectOffset"},
    {"Generic Mono", "GUIStyleState"},
    {"PPtr<$Texture2D>", "PPtr<Texture2D>"},
    {"PPtr<$Font>", "PPtr<Font>"},
    {"PPtr<AvatarBodyMask>", "PPtr<AvatarMask>"},
    {"PPtr<AnimationSet>", "PPtr<AnimatorOverrideController>"},
    {"AvatarSkeletonMaskElement", "TransformMaskElement"},
    {"HumanLayerConstant", "LayerConstant"},
    {"PPtr<AnimatorController>", "PPtr<RuntimeAnimatorController>"},
};
}

void InitializeConversionTables()
{
    // A repeated call keeps the existing object and all that was registered in it.
    if (!s_Tables)
        s_Tables = ORVUN_NEW(kMemSerialization, ConversionTables);
}

void CleanupConversionTables()
{
    ORVUN_DELETE(kMemSerialization, s_Tables);
    // Lets the getters report null again and a later InitializeConversionTables start with empty
    // tables.
    s_Tables = nullptr;
}

void AddTypeNameCompatibility(const char* storedTypeName, const char* currentTypeName)
{
    if (ConversionTables* tables = Tables())
        tables->typeNames.insert(std::make_pair(storedTypeName, currentTypeName));
}

void RegisterFieldNameConversion(const char* typeName, const char* oldFieldName, const char* currentFieldName)
{
    // The key uses the current field name, so one lookup finds all old names. Registering "a" and
    // then "b" as old names of "c" leaves one entry for "c" with the set {a, b}.
    if (ConversionTables* tables = Tables())
        tables->fieldNames[std::make_pair(typeName, currentFieldName)].insert(oldFieldName);
}

// Needs the tables to exist; calling it twice without clearing stores every pair twice.
void RegisterBuiltinTypeNameCompatibility()
{
    for (const auto& pair : kBuiltinTypeNamePairs)
        AddTypeNameCompatibility(pair[0], pair[1]);
}

// Empties the tables but keeps the object, so registration can go on at once; the built-in pairs
// are dropped too and must be registered again if wanted.
void ClearConversionTables()
{
    if (ConversionTables* tables = Tables())
    {
        tables->typeNames.clear();
        tables->fieldNames.clear();
    }
}

const TypeNameCompatibilityTable* GetTypeNameCompatibilityTable()
{
    return s_Tables ? &s_Tables->typeNames : nullptr;
}

const FieldNameConversionTable* GetFieldNameConversionTable()
{
    return s_Tables ? &s_Tables->fieldNames : nullptr;
}
