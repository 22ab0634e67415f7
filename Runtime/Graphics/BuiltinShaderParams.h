#pragma once
// Engine state that shaders read through parameters with fixed names. Each built-in is an index
// into one of five name lists; programs recognise built-ins by looking their uniform names up
// here, and the device, the shader runtime and the render loop write values by index.

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"

enum BuiltinShaderVectorParam
{
    kShaderVecLightColor0 = 0, // eight lights
    kShaderVecLightPosition0 = 8,
    kShaderVecSpotDirection0 = 16,
    kShaderVecLightAtten0 = 24,
    kShaderVecLightModelAmbient = 32,
    kShaderVecWorldSpaceLightPos0 = 33,
    kShaderVecPixelLightColor0 = 34, // the one light of a forward pass
    kShaderVecWorldSpaceCameraPos = 35,
    kShaderVecProjectionParams = 36,
    kShaderVecScreenParams = 37,
    kShaderVecLightPositionRange = 39,
    kShaderVecAmbient = 40,
    kShaderVecLightmapFade = 41,
    kShaderVecShadowOffsets0 = 42, // four offsets
    kShaderVecLightShadowData = 46,
    kShaderVecLightShadowBias = 47,
    kShaderVecLightSplitsNear = 48,
    kShaderVecLightSplitsFar = 49,
    kShaderVecShadowSplitSpheres0 = 50, // four spheres
    kShaderVecShadowSplitSqRadii = 54,
    kShaderVecShadowFadeCenterAndType = 55,
    kShaderVecSHAr = 56, // then g, b, SHBr, g, b, SHC
    kShaderVecTime = 63,
    kShaderVec4LightPosX0 = 68,
    kShaderVec4LightPosY0,
    kShaderVec4LightPosZ0,
    kShaderVec4LightAtten0,
    kShaderVecFogStart = 73,
    kShaderVecFogEnd,
    kShaderVecFogDensity,
    kShaderVecFogColor = 76,
    kShaderVecGlesFFColor = 101,
    kShaderVecGlesTextureEnvColor0 = 102, // eight units
    kShaderVecGlesFrontMaterialEmission = 110,
    kShaderVecGlesFrontMaterialAmbient,
    kShaderVecGlesFrontMaterialDiffuse,
    kShaderVecGlesFrontMaterialSpecular,
    kShaderVecGlesFrontMaterialShininess,
    kShaderVecGlesAlphaTestReference,
    kShaderVecGlesFogColor,
    kShaderVecGlesFogParams,
    kShaderVecCount
};
static_assert(kShaderVecCount == 118, "built-in vector indices are shared with the shader runtime");

// Computed by the device at draw time.
enum BuiltinShaderMatrixParam
{
    kShaderMatMVP = 0,
    kShaderMatModelView,
    kShaderMatWorld,
    kShaderMatInvWorld,
    kShaderMatTransMV,
    kShaderMatInvTransMV,
    kShaderMatTexture0, // eight units
    kShaderMatNormalMatrix = 14,
    kShaderMatCount
};

enum BuiltinShaderScaleParam
{
    kShaderScaleVector = 0,
    kShaderScaleCount
};

// Stored in the device by whoever sets them.
enum BuiltinShaderStoredMatrixParam
{
    kShaderStoredMatView = 0,
    kShaderStoredMatProj,
    kShaderStoredMatViewProj,
    kShaderStoredMatWorldToCamera,
    kShaderStoredMatCameraToWorld,
    kShaderStoredMatWorldToShadow0,
    kShaderStoredMatProjector = 10,
    kShaderStoredMatProjectorDistance,
    kShaderStoredMatProjectorClip,
    kShaderStoredMatGUIClip = 13,
    kShaderStoredMatLightMatrix = 14,
    kShaderStoredMatCount
};

enum BuiltinShaderTexEnvParam
{
    kShaderTexEnvWhite = 0,
    kShaderTexEnvBlack,
    kShaderTexEnvRandomRotation16 = 13,
    kShaderTexEnvCount
};

// Builds the five sorted name arrays (aliases included) once at start-up; a second call keeps
// the arrays. Lookups need it first.
void InitBuiltinParamNames();
void CleanupBuiltinParamNames();

// True and the index when a list holds exactly this name (aliases too); case matters.
bool FindBuiltinMatrixParam(const char* name, int& outIndex);
bool FindBuiltinScaleParam(const char* name, int& outIndex);
bool FindBuiltinVectorParam(const char* name, int& outIndex);
bool FindBuiltinStoredMatrixParam(const char* name, int& outIndex);
bool FindBuiltinTexEnvParam(const char* name, int& outIndex);

// The name at a list position (never an alias); null outside the list.
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinStoredMatrixParamName(int index);
const char* GetBuiltinTexEnvParamName(int index);

// Where a program reads each per-draw built-in: the uniform location (-1 when the program does
// not use it) and its declared shape.
struct BuiltinShaderParamIndices
{
    struct MatrixParamData
    {
        int32_t gpuIndex = -1;
        uint16_t rows = 0;
        uint16_t cols = 0;
    };
    struct VectorParamData
    {
        int32_t gpuIndex = -1;
        uint16_t dim = 0;
    };

    MatrixParamData mat[kShaderMatCount];
    VectorParamData vec[kShaderScaleCount];
};

// Stores the location and shape when the name is a per-draw matrix (or the scale vector) and
// answers true; false tells the caller to register an ordinary parameter.
bool SetBuiltinMatrixParamLocation(BuiltinShaderParamIndices& table, const char* name, int location, int rows,
                                   int columns);
bool SetBuiltinScaleParamLocation(BuiltinShaderParamIndices& table, const char* name, int location, int size);

// The values the device keeps for the built-ins, by index.
class BuiltinShaderParamValues
{
public:
    BuiltinShaderParamValues() { Reset(); }

    // Everything zero, then the eight light positions get x = 1.
    void Reset();

    const Vector4f& GetVectorParam(int index) const { return m_Vectors[index]; }
    void SetVectorParam(int index, const Vector4f& value) { m_Vectors[index] = value; }
    const Matrix4x4f& GetMatrixParam(int index) const { return m_Matrices[index]; }
    void SetMatrixParam(int index, const Matrix4x4f& value) { m_Matrices[index] = value; }
    const Vector4f& GetScaleParam() const { return m_Scale; }
    void SetScaleParam(const Vector4f& value) { m_Scale = value; }

private:
    Vector4f m_Vectors[kShaderVecCount];
    Matrix4x4f m_Matrices[kShaderStoredMatCount];
    Vector4f m_Scale;
};
