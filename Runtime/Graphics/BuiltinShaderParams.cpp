/*
 * Maps the fixed uniform names that shaders use to built-in indices and back, and records program
 * locations and resets the values for those built-ins. Five name arrays give each built-in its
 * index by position. InitBuiltinParamNames copies them, with aliases for vectors and stored
 * matrices, into the heap object behind s_NameIndex, and the Find functions search that copy. The
 * functions that set locations rest on those lookups, so they need the same initialisation. The
 * functions that return names read the constant arrays directly and work without it.
 */
#include "Runtime/Graphics/BuiltinShaderParams.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// A name's position is its index, so the order has to follow BuiltinShaderVectorParam:
// orvun_LightPosition0 is the ninth entry and kShaderVecLightPosition0 is 8. Swapping two names
// still compiles but makes a shader read another built-in's value.
const char* const kVectorNames[] = {
    "orvun_LightColor0", "orvun_LightColor1", "orvun_LightColor2", "orvun_LightColor3",
    "orvun_LightColor4", "orvun_LightColor5", "orvun_LightColor6", "orvun_LightColor7",
    "orvun_LightPosition0", "orvun_LightPosition1", "orvun_LightPosition2", "orvun_LightPosition3",
    "orvun_LightPosition4", "orvun_LightPosition5", "orvun_LightPosition6", "orvun_LightPosition7",
    "orvun_SpotDirection0", "orvun_SpotDirection1", "orvun_SpotDirection2", "orvun_SpotDirection3",
    "orvun_SpotDirection4", "orvun_SpotDirection5", "orvun_SpotDirection6", "orvun_SpotDirection7",
    "orvun_LightAtten0", "orvun_LightAtten1", "orvun_LightAtten2", "orvun_LightAtten3",
    "orvun_LightAtten4", "orvun_LightAtten5", "orvun_LightAtten6", "orvun_LightAtten7",
    "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0", "_WorldSpaceCameraPos",
    "_ProjectionParams", "_ScreenParams", "_ZBufferParams", "_LightPositionRange",
    "orvun_Ambient", "orvun_LightmapFade",
    "_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3",
    "_LightShadowData", "orvun_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar",
    "orvun_ShadowSplitSpheres0", "orvun_ShadowSplitSpheres1", "orvun_ShadowSplitSpheres2",
    "orvun_ShadowSplitSpheres3", "orvun_ShadowSplitSqRadii", "orvun_ShadowFadeCenterAndType",
    "orvun_SHAr", "orvun_SHAg", "orvun_SHAb", "orvun_SHBr", "orvun_SHBg", "orvun_SHBb", "orvun_SHC",
    "_Time", "_SinTime", "_CosTime", "_PiTime", "orvun_DeltaTime",
    "orvun_4LightPosX0", "orvun_4LightPosY0", "orvun_4LightPosZ0", "orvun_4LightAtten0",
    "orvun_LightmapST", "orvun_FogStart", "orvun_FogEnd", "orvun_FogDensity", "orvun_FogColor",
    "orvun_ColorSpaceGrey", "orvun_NPOTScale",
    "orvun_CameraWorldClipPlanes0", "orvun_CameraWorldClipPlanes1", "orvun_CameraWorldClipPlanes2",
    "orvun_CameraWorldClipPlanes3", "orvun_CameraWorldClipPlanes4", "orvun_CameraWorldClipPlanes5",
    "white_TexelSize", "black_TexelSize", "red_TexelSize", "gray_TexelSize", "grey_TexelSize",
    "grayscaleRamp_TexelSize", "greyscaleRamp_TexelSize", "bump_TexelSize", "lightmap_TexelSize",
    "orvun_Lightmap_TexelSize", "orvun_LightmapInd_TexelSize", "orvun_LightmapThird_TexelSize",
    "_LightTextureB0_TexelSize", "_GUIClipTexture_TexelSize", "_DitherMaskLOD_TexelSize",
    "orvun_RandomRotation16_TexelSize",
    "_glesFFColor",
    "_glesTextureEnvColor0", "_glesTextureEnvColor1", "_glesTextureEnvColor2", "_glesTextureEnvColor3",
    "_glesTextureEnvColor4", "_glesTextureEnvColor5", "_glesTextureEnvColor6", "_glesTextureEnvColor7",
    "_glesFrontMaterial.emission", "_glesFrontMaterial.ambient", "_glesFrontMaterial.diffuse",
    "_glesFrontMaterial.specular", "_glesFrontMaterial.shininess",
    "_glesAlphaTestReference", "_glesFogColor", "_glesFogParams",
};
// The array takes its size from its initialiser, so this catches a name added or dropped without
// its enumerator. It checks the count, not the order.
static_assert(sizeof(kVectorNames) / sizeof(kVectorNames[0]) == kShaderVecCount, "one name per vector");

// The texture matrices take positions 6 to 13, which is why kShaderMatNormalMatrix is pinned at
// 14.
const char* const kMatrixNames[] = {
    "glstate_matrix_mvp", "glstate_matrix_modelview0", "_Object2World", "_World2Object",
    "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0",
    "glstate_matrix_texture0", "glstate_matrix_texture1", "glstate_matrix_texture2", "glstate_matrix_texture3",
    "glstate_matrix_texture4", "glstate_matrix_texture5", "glstate_matrix_texture6", "glstate_matrix_texture7",
    "_glesNormalMatrix",
};
static_assert(sizeof(kMatrixNames) / sizeof(kMatrixNames[0]) == kShaderMatCount, "one name per matrix");

const char* const kScaleNames[] = {"orvun_Scale"};
static_assert(sizeof(kScaleNames) / sizeof(kScaleNames[0]) == kShaderScaleCount, "one scale name");

// _World2Shadow sits at 5 and its numbered companions at 6 to 8. kStoredMatrixAliases repeats
// those positions as literals, so inserting a name before them means changing both tables.
const char* const kStoredMatrixNames[] = {
    "orvun_MatrixV", "glstate_matrix_projection", "orvun_MatrixVP", "_WorldToCamera", "_CameraToWorld",
    "_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3", "orvun_LightmapMatrix",
    "_Projector", "_ProjectorDistance", "_ProjectorClip", "_GUIClipTextureMatrix", "_LightMatrix0",
};
static_assert(sizeof(kStoredMatrixNames) / sizeof(kStoredMatrixNames[0]) == kShaderStoredMatCount,
              "one name per stored matrix");

// BindBuiltinTextures uses these same 14 names, so a spelling changed here has to change there
// too.
const char* const kTexEnvNames[] = {
    "white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump", "lightmap",
    "orvun_Lightmap", "orvun_LightmapInd", "orvun_LightmapThird", "_DitherMaskLOD", "orvun_RandomRotation16",
};
static_assert(sizeof(kTexEnvNames) / sizeof(kTexEnvNames[0]) == kShaderTexEnvCount, "one name per texture");

// The index travels with the name because sorting moves entries away from their array position.
struct NameIndex
{
    const char* name;
    int index;
};

// Second names for the first four lights, pointing into kVectorNames by literal index:
// glstate_light2_position gives 10, the entry orvun_LightPosition2. Moving a block of lights in
// the vector list breaks these numbers without a compile error.
const NameIndex kVectorAliases[] = {
    {"glstate_light0_diffuse", 0}, {"glstate_light1_diffuse", 1},
    {"glstate_light2_diffuse", 2}, {"glstate_light3_diffuse", 3},
    {"glstate_light0_position", 8}, {"glstate_light1_position", 9},
    {"glstate_light2_position", 10}, {"glstate_light3_position", 11},
    {"glstate_light0_attenuation", 24}, {"glstate_light1_attenuation", 25},
    {"glstate_light2_attenuation", 26}, {"glstate_light3_attenuation", 27},
    {"glstate_light0_spotDirection", 16}, {"glstate_light1_spotDirection", 17},
    {"glstate_light2_spotDirection", 18}, {"glstate_light3_spotDirection", 19},
};

const NameIndex kStoredMatrixAliases[] = {
    {"orvun_World2Shadow", 5}, {"orvun_World2Shadow0", 5}, {"orvun_World2Shadow1", 6},
    {"orvun_World2Shadow2", 7}, {"orvun_World2Shadow3", 8},
};

// Positions in BuiltinNameIndex::lists. kNameListCount has to stay last because it sizes that
// array.
enum NameList
{
    kListVector = 0,
    kListMatrix,
    kListScale,
    kListStoredMatrix,
    kListTexEnv,
    kNameListCount
};

struct BuiltinNameIndex
{
    std::vector<NameIndex> lists[kNameListCount];
};

// Null means not initialised; FindInList tests for that before it reads a list.
BuiltinNameIndex* s_NameIndex = nullptr;

// Appends the array names with their positions, then the aliases with the indices they carry, and
// sorts them together by name. N is deduced from the array, so the count can't drift from the
// table.
template <size_t N>
void FillList(std::vector<NameIndex>& list, const char* const (&names)[N], const NameIndex* aliases,
              size_t aliasCount)
{
    for (size_t i = 0; i < N; ++i)
        list.push_back(NameIndex{names[i], int(i)});
    // With no aliases the range runs from null to null and inserts nothing.
    list.insert(list.end(), aliases, aliases + aliasCount);
    std::sort(list.begin(), list.end(),
              [](const NameIndex& a, const NameIndex& b) { return std::strcmp(a.name, b.name) < 0; });
}

// Compares whole names one after another until one matches. On a false return outIndex is left as
// it was, so callers may read it only after true.
bool FindInList(NameList list, const char* name, int& outIndex)
{
    // Tested before the name, so a lookup made too early is reported even when the name is null.
    if (!s_NameIndex)
    {
        AssertString("Built-in shader parameter names are looked up before InitBuiltinParamNames");
        return false;
    }
    if (!name)
        return false;
    for (const NameIndex& entry : s_NameIndex->lists[list])
    {
        if (std::strcmp(entry.name, name) == 0)
        {
            outIndex = entry.index;
            return true;
        }
    }
    return false;
}

// Valid indices run from 0 to N - 1: for kTexEnvNames, 13 gives orvun_RandomRotation16 and 14
// gives null.
template <size_t N>
const char* NameAt(const char* const (&names)[N], int index)
{
    return index >= 0 && size_t(index) < N ? names[index] : nullptr;
}
}

void InitBuiltinParamNames()
{
    // Without this return a second call would overwrite the pointer and lose the first object.
    if (s_NameIndex)
        return;
    s_NameIndex = ORVUN_NEW(kMemShader, BuiltinNameIndex);
    FillList(s_NameIndex->lists[kListVector], kVectorNames, kVectorAliases,
             sizeof(kVectorAliases) / sizeof(kVectorAliases[0]));
    FillList(s_NameIndex->lists[kListMatrix], kMatrixNames, nullptr, 0);
    FillList(s_NameIndex->lists[kListScale], kScaleNames, nullptr, 0);
    FillList(s_NameIndex->lists[kListStoredMatrix], kStoredMatrixNames, kStoredMatrixAliases,
             sizeof(kStoredMatrixAliases) / sizeof(kStoredMatrixAliases[0]));
    FillList(s_NameIndex->lists[kListTexEnv], kTexEnvNames, nullptr, 0);
}

void CleanupBuiltinParamNames()
{
    ORVUN_DELETE(kMemShader, s_NameIndex);
    // Null lets a later InitBuiltinParamNames build the lists again and makes lookups in between
    // report an error instead of reading freed memory.
    s_NameIndex = nullptr;
}

bool FindBuiltinMatrixParam(const char* name, int& outIndex)
{
    return FindInList(kListMatrix, name, outIndex);
}

bool FindBuiltinScaleParam(const char* name, int& outIndex)
{
    return FindInList(kListScale, name, outIndex);
}

// An alias and its main name give the same index: glstate_light1_diffuse and orvun_LightColor1
// both give 1.
bool FindBuiltinVectorParam(const char* name, int& outIndex)
{
    return FindInList(kListVector, name, outIndex);
}

bool FindBuiltinStoredMatrixParam(const char* name, int& outIndex)
{
    return FindInList(kListStoredMatrix, name, outIndex);
}

bool FindBuiltinTexEnvParam(const char* name, int& outIndex)
{
    return FindInList(kListTexEnv, name, outIndex);
}

const char* GetBuiltinMatrixParamName(int index)
{
    return NameAt(kMatrixNames, index);
}

const char* GetBuiltinVectorParamName(int index)
{
    return NameAt(kVectorNames, index);
}

// Going from name to index and back can change the spelling: orvun_World2Shadow0 is found as 5,
// and 5 gives _World2Shadow.
const char* GetBuiltinStoredMatrixParamName(int index)
{
    return NameAt(kStoredMatrixNames, index);
}

const char* GetBuiltinTexEnvParamName(int index)
{
    return NameAt(kTexEnvNames, index);
}

// Leaves the table untouched when the name isn't found. Recording the same name again overwrites
// its earlier location and shape.
bool SetBuiltinMatrixParamLocation(BuiltinShaderParamIndices& table, const char* name, int location, int rows,
                                   int columns)
{
    int index;
    // index has no value until the lookup succeeds, so nothing may use it before this test.
    if (!FindBuiltinMatrixParam(name, index))
        return false;
    BuiltinShaderParamIndices::MatrixParamData& entry = table.mat[index];
    entry.gpuIndex = location;
    // The shape is narrowed to 16 bits, so counts above 65535 would wrap.
    entry.rows = uint16_t(rows);
    entry.cols = uint16_t(columns);
    return true;
}

// The scale list has one name, so a successful lookup gives 0, the only element of table.vec.
bool SetBuiltinScaleParamLocation(BuiltinShaderParamIndices& table, const char* name, int location, int size)
{
    int index;
    if (!FindBuiltinScaleParam(name, index))
        return false;
    table.vec[index].gpuIndex = location;
    table.vec[index].dim = uint16_t(size);
    return true;
}

void BuiltinShaderParamValues::Reset()
{
    for (Vector4f& vector : m_Vectors)
        vector = Vector4f{0, 0, 0, 0};
    // Zero, not identity: a stored matrix that nobody has set yet sends every point to zero.
    for (Matrix4x4f& matrix : m_Matrices)
        matrix = Matrix4x4f().SetZero();
    m_Scale = Vector4f{0, 0, 0, 0};
    // Has to follow the zeroing loop, which would wipe it. It touches indices 8 to 15 and leaves
    // each light position at (1, 0, 0, 0).
    for (int light = 0; light < 8; ++light)
        m_Vectors[kShaderVecLightPosition0 + light].x = 1.0f;
}
