// The internal calls of OrvunEngine.TerrainData over the native terrain data: its heightmap, splat,
// detail and tree databases. Arrays from scripts are checked against the sizes passed beside them
// and rectangles against the maps before anything is read or written. Prototype records are copied
// field by field through the runtime's field table.

#include "Runtime/Terrain/Bindings/TerrainBindings.h"

#include <cstring>
#include <iterator>
#include <vector>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
// Dereferences the conversion's result at once, so it is for calls that need a real native
// terrain. Arguments that may lack a native object go through ManagedObjectToNativeOrNull instead.
TerrainData& Self(MonoObject* self) { return *ManagedObjectToNative<TerrainData>(self); }

const char kHeightsOutOfBounds[] = "Trying to access out-of-bounds terrain height information.";
const char kAlphamapsOutOfBounds[] = "Trying to access out-of-bounds terrain alphamap information.";

// Written so that a sum past the largest int cannot pass.
bool InsideMap(int x, int y, int width, int height, int mapWidth, int mapHeight)
{
    // The offset is tested for being non-negative first, so the subtractions cannot overflow. On a
    // 513 wide map, x = 500 leaves room for 13: a width of 13 passes and 14 fails. With x = 1 and
    // the largest int as width, x + width would wrap to a negative number, while 513 - 1 = 512
    // still refuses it. An empty rectangle passes, even at x = 513.
    return x >= 0 && y >= 0 && width >= 0 && height >= 0 && width <= mapWidth - x && height <= mapHeight - y;
}

// The array must have the rank and the lengths the call was given (row count first), so that no
// read or write reaches past it.
void CheckArrayShape(MonoArray* array, size_t rank, const size_t* lengths)
{
    // Must come first, because the rank is read from the array on the next line.
    CheckArgumentNotNull(reinterpret_cast<MonoObject*>(array));
    // The rank is settled before the lengths, so the loop below asks only for dimensions that the
    // array has.
    if (GetManagedArrayRank(array) != int(rank))
        RaiseArgumentException("The array has %d dimensions where %zu are expected.", GetManagedArrayRank(array), rank);
    // Each length is compared, not just the total. A call with width 3 and height 2 needs [2,3]; a
    // [3,2] array also holds six elements but is refused, since its rows would be read with the
    // wrong length. The lengths are unsigned, so callers must rule out negative sizes before they
    // cast them.
    for (size_t d = 0; d < rank; ++d)
        if (GetManagedArrayDimensionLength(array, int(d)) != lengths[d])
            RaiseArgumentException("The array's dimension %zu is %zu long where the call gives %zu.", d,
                                   GetManagedArrayDimensionLength(array, int(d)), lengths[d]);
}

// Called before sizes are cast to size_t, where -1 would turn into the largest value and the error
// would speak of a huge length or allocation. Zero is accepted and stands for an empty rectangle.
void CheckNotNegative(int width, int height)
{
    if (width < 0 || height < 0)
        RaiseArgumentException("The width %d and height %d must not be negative.", width, height);
}

// Managed prototype fields by name, through the runtime's offsets and write barrier.
MonoClassField* Field(MonoObject* object, const char* name)
{
    // The lookup starts from the object's own runtime class and gives null when no field has that
    // name. The read and write helpers below all test for that.
    return mono_class_get_field_from_name(mono_object_get_class(object), name);
}

// The parameter doubles as the default and as the buffer: when the field is missing, the value
// passed in comes back unchanged. The runtime copies as many bytes as the managed field has, so T
// must have the size and layout of that field, or the copy would run past the local or fill only
// part of it.
template <class T>
T ReadValue(MonoObject* object, const char* name, T value = T())
{
    if (MonoClassField* field = Field(object, name))
        mono_field_get_value(object, field, &value);
    return value;
}

// For fields of value type, where the runtime expects the address of the data. T is deduced from
// the native member, so changing that member's type also changes what is copied into the managed
// field. A missing field is skipped without an error.
template <class T>
void WriteValue(MonoObject* object, const char* name, T value)
{
    if (MonoClassField* field = Field(object, name))
        mono_field_set_value(object, field, &value);
}

// Keeps the instance ID and not a pointer, so the native record holds no managed object. A null or
// missing reference becomes ID 0.
template <class T>
PPtr<T> ReadReference(MonoObject* object, const char* name)
{
    MonoObject* reference = ReadValue<MonoObject*>(object, name, nullptr);
    return PPtr<T>(reference ? GetManagedInstanceID(reference) : 0);
}

// Separate from WriteValue because that would hand over the address of the local pointer, which
// the runtime would then store as if it were the object.
template <class T>
void WriteReference(MonoObject* object, const char* name, const PPtr<T>& reference)
{
    // A reference field takes the object itself, not a pointer to it.
    if (MonoClassField* field = Field(object, name))
        mono_field_set_value(object, field, InstanceIDToManaged(reference.GetInstanceID()));
}

// The field names here and in TreePrototypeToManaged must match the managed class to the letter. A
// wrong name does not fail: it reads as a default here and is skipped on the way back, so a value
// would quietly be lost in a round trip.
void TreePrototypeFromManaged(MonoObject* managed, TreePrototype& prototype)
{
    prototype.prefab = ReadReference<Orvun::GameObject>(managed, "m_Prefab");
    prototype.bendFactor = ReadValue<float>(managed, "m_BendFactor");
}

void TreePrototypeToManaged(const TreePrototype& prototype, MonoObject* managed)
{
    WriteReference(managed, "m_Prefab", prototype.prefab);
    WriteValue(managed, "m_BendFactor", prototype.bendFactor);
}

// A member added to DetailPrototype needs a line here and one in DetailPrototypeToManaged, or a
// script that gets the list and sets it again would reset that member.
void DetailPrototypeFromManaged(MonoObject* managed, DetailPrototype& prototype)
{
    prototype.prototype = ReadReference<Orvun::GameObject>(managed, "m_Prototype");
    prototype.prototypeTexture = ReadReference<Texture2D>(managed, "m_PrototypeTexture");
    prototype.healthyColor = ReadValue<ColorRGBA>(managed, "m_HealthyColor");
    prototype.dryColor = ReadValue<ColorRGBA>(managed, "m_DryColor");
    prototype.minWidth = ReadValue<float>(managed, "m_MinWidth");
    prototype.maxWidth = ReadValue<float>(managed, "m_MaxWidth");
    prototype.minHeight = ReadValue<float>(managed, "m_MinHeight");
    prototype.maxHeight = ReadValue<float>(managed, "m_MaxHeight");
    prototype.noiseSpread = ReadValue<float>(managed, "m_NoiseSpread");
    prototype.bendFactor = ReadValue<float>(managed, "m_BendFactor");
    // This and the next field are read as whole ints, so their managed counterparts must be four
    // bytes wide.
    prototype.renderMode = ReadValue<int>(managed, "m_RenderMode");
    prototype.usePrototypeMesh = ReadValue<int>(managed, "m_UsePrototypeMesh");
}

void DetailPrototypeToManaged(const DetailPrototype& prototype, MonoObject* managed)
{
    WriteReference(managed, "m_Prototype", prototype.prototype);
    WriteReference(managed, "m_PrototypeTexture", prototype.prototypeTexture);
    WriteValue(managed, "m_HealthyColor", prototype.healthyColor);
    WriteValue(managed, "m_DryColor", prototype.dryColor);
    WriteValue(managed, "m_MinWidth", prototype.minWidth);
    WriteValue(managed, "m_MaxWidth", prototype.maxWidth);
    WriteValue(managed, "m_MinHeight", prototype.minHeight);
    WriteValue(managed, "m_MaxHeight", prototype.maxHeight);
    WriteValue(managed, "m_NoiseSpread", prototype.noiseSpread);
    WriteValue(managed, "m_BendFactor", prototype.bendFactor);
    WriteValue(managed, "m_RenderMode", prototype.renderMode);
    WriteValue(managed, "m_UsePrototypeMesh", prototype.usePrototypeMesh);
}

// The tile vectors are copied as raw structs, so Vector2f must be laid out like the managed
// field's type.
void SplatPrototypeFromManaged(MonoObject* managed, SplatPrototype& prototype)
{
    prototype.texture = ReadReference<Texture2D>(managed, "m_Texture");
    prototype.normalMap = ReadReference<Texture2D>(managed, "m_NormalMap");
    prototype.tileSize = ReadValue<Vector2f>(managed, "m_TileSize");
    prototype.tileOffset = ReadValue<Vector2f>(managed, "m_TileOffset");
}

void SplatPrototypeToManaged(const SplatPrototype& prototype, MonoObject* managed)
{
    WriteReference(managed, "m_Texture", prototype.texture);
    WriteReference(managed, "m_NormalMap", prototype.normalMap);
    WriteValue(managed, "m_TileSize", prototype.tileSize);
    WriteValue(managed, "m_TileOffset", prototype.tileOffset);
}

// Builds one new managed object for each native record and leaves the fields to toManaged. The
// class must be the one whose field names that function uses. Scripts get copies: changing an
// element has no effect on the terrain until the array is passed to the matching setter. An empty
// list gives an array of length zero.
template <class T>
MonoArray* PrototypesToManaged(const std::vector<T>& prototypes, MonoClass* klass,
                               void (*toManaged)(const T&, MonoObject*))
{
    MonoArray* array = NewManagedArray(klass, prototypes.size());
    for (size_t i = 0; i < prototypes.size(); ++i)
    {
        MonoObject* element = mono_object_new(mono_domain_get(), klass);
        // The managed constructor runs before the fields are written, so the native values replace
        // whatever defaults it sets.
        mono_runtime_object_init(element);
        // Stored before it is filled, so the element is reachable through the array while
        // toManaged looks up further managed objects.
        SetManagedObjectArrayElement(array, i, element);
        toManaged(prototypes[i], element);
    }
    return array;
}

// Every element is checked before the list is made: a raise would skip its destructor. A null
// array is an empty list.
template <class T>
std::vector<T> PrototypesFromManaged(MonoArray* array, void (*fromManaged)(MonoObject*, T&))
{
    const size_t count = GetManagedArrayLength(array);
    for (size_t i = 0; i < count; ++i)
        CheckArgumentNotNull(GetManagedObjectArrayElement(array, i));
    // Reached only when no element is null. With three elements and a null at index 1, the call
    // raises above, before this memory is allocated and before the caller has changed its
    // database.
    std::vector<T> prototypes(count);
    // The list is alive during this loop, so a fromManaged function must not raise: the list's
    // memory would be leaked.
    for (size_t i = 0; i < count; ++i)
        fromManaged(GetManagedObjectArrayElement(array, i), prototypes[i]);
    return prototypes;
}

const CommonScriptingClasses& Classes() { return GetScriptingManager().GetCommonClasses(); }

// The wrapper has no native object yet, which is why Self is not used here. If creation gives
// null, the wrapper is left unattached.
void TerrainData_Internal_Create(MonoObject* managed)
{
    if (TerrainData* terrain = TerrainData::CreateFromScript())
        AttachManagedWrapper(managed, terrain);
}

bool TerrainData_HasUser(MonoObject* self, MonoObject* user)
{
    // The user is converted with the OrNull variant, here and in the two calls below, so a missing
    // GameObject is passed on as a null pointer.
    return Self(self).HasUser(ManagedObjectToNativeOrNull<Orvun::GameObject>(user));
}
void TerrainData_AddUser(MonoObject* self, MonoObject* user)
{
    Self(self).AddUser(ManagedObjectToNativeOrNull<Orvun::GameObject>(user));
}
void TerrainData_RemoveUser(MonoObject* self, MonoObject* user)
{
    Self(self).RemoveUser(ManagedObjectToNativeOrNull<Orvun::GameObject>(user));
}

MonoObject* TerrainData_get_physicMaterial(MonoObject* self)
{
    // The material travels as an instance ID in both directions; neither call here touches the
    // native material itself.
    return InstanceIDToManaged(Self(self).GetHeightmap().GetPhysicMaterial().GetInstanceID());
}
void TerrainData_set_physicMaterial(MonoObject* self, MonoObject* material)
{
    // Assigning null from a script stores ID 0, which clears the reference.
    Self(self).GetHeightmap().SetPhysicMaterial(PPtr<PhysicMaterial>(material ? GetManagedInstanceID(material) : 0));
}

int TerrainData_get_heightmapWidth(MonoObject* self) { return Self(self).GetHeightmap().GetWidth(); }
int TerrainData_get_heightmapHeight(MonoObject* self) { return Self(self).GetHeightmap().GetHeight(); }
// The resolution is the width alone; the height is not consulted.
int TerrainData_get_heightmapResolution(MonoObject* self) { return Self(self).GetHeightmap().GetWidth(); }
void TerrainData_set_heightmapResolution(MonoObject* self, int resolution)
{
    Self(self).GetHeightmap().SetResolution(resolution);
}
Vector3f TerrainData_get_heightmapScale(MonoObject* self) { return Self(self).GetHeightmap().GetScale(); }
// The size goes through a pointer, while the scale above is returned by value. The managed
// declarations have to use the same form for each.
void TerrainData_INTERNAL_get_size(MonoObject* self, Vector3f* size) { *size = Self(self).GetHeightmap().GetSize(); }
void TerrainData_INTERNAL_set_size(MonoObject* self, const Vector3f* size) { Self(self).GetHeightmap().SetSize(*size); }
float TerrainData_GetHeight(MonoObject* self, int x, int y) { return Self(self).GetHeightmap().GetHeight(x, y); }
float TerrainData_GetInterpolatedHeight(MonoObject* self, float x, float y)
{
    return Self(self).GetHeightmap().GetInterpolatedHeight(x, y);
}

MonoArray* TerrainData_GetHeights(MonoObject* self, int xBase, int yBase, int width, int height)
{
    Heightmap& heightmap = Self(self).GetHeightmap();
    // InsideMap also refuses negative sizes, so the casts to size_t below need no separate
    // CheckNotNegative.
    if (!InsideMap(xBase, yBase, width, height, heightmap.GetWidth(), heightmap.GetHeight()))
        RaiseOrvunException("%s", kHeightsOutOfBounds);
    // Rows come first: width 3 and height 2 give a [2,3] array of six floats. Managed arrays are
    // contiguous with the last index running fastest, so the heightmap can write straight into it
    // without a buffer in between.
    MonoArray* heights = NewManaged2DArray(size_t(height), size_t(width), mono_get_single_class());
    heightmap.GetHeights(xBase, yBase, width, height, GetManagedArrayStart<float>(heights));
    return heights;
}

// Shared by the immediate and the delayed call. All checks come before the write, so a refused
// call leaves the heightmap as it was. Shape is tested before position, so an array of the wrong
// shape is reported first even when the rectangle is also outside the map.
void SetHeights(MonoObject* self, int xBase, int yBase, int width, int height, MonoArray* heights, bool delayLOD)
{
    TerrainData& terrain = Self(self);
    // Has to precede the casts in the next line.
    CheckNotNegative(width, height);
    const size_t lengths[] = {size_t(height), size_t(width)};
    CheckArrayShape(heights, 2, lengths);
    Heightmap& heightmap = terrain.GetHeightmap();
    if (!InsideMap(xBase, yBase, width, height, heightmap.GetWidth(), heightmap.GetHeight()))
        RaiseOrvunException("%s", kHeightsOutOfBounds);
    heightmap.SetHeights(xBase, yBase, width, height, GetManagedArrayStart<float>(heights), delayLOD);
    // The trees stand on the heights just changed, so an immediate write recomputes their
    // positions. A delayed write skips this, which spares the work during a series of edits;
    // TerrainData_RecalculateTreePositions does the same step on its own.
    if (!delayLOD)
        terrain.GetTreeDatabase().RecalculateTreePositions();
}
void TerrainData_Internal_SetHeights(MonoObject* self, int xBase, int yBase, int width, int height, MonoArray* heights)
{
    SetHeights(self, xBase, yBase, width, height, heights, false);
}
void TerrainData_Internal_SetHeightsDelayLOD(MonoObject* self, int xBase, int yBase, int width, int height,
                                             MonoArray* heights)
{
    SetHeights(self, xBase, yBase, width, height, heights, true);
}

float TerrainData_GetSteepness(MonoObject* self, float x, float y) { return Self(self).GetHeightmap().GetSteepness(x, y); }
Vector3f TerrainData_GetInterpolatedNormal(MonoObject* self, float x, float y)
{
    return Self(self).GetHeightmap().GetInterpolatedNormal(x, y);
}
int TerrainData_GetAdjustedSize(MonoObject* self, int size)
{
    // The calculation is static and needs no terrain. Self is still called, and its result
    // dropped, so that the object goes through the same conversion as in the other calls.
    Self(self);
    return Heightmap::GetAdjustedSize(size);
}

// The grass waving settings: a read or a write with no side effect.
#define WAVING_GRASS(Name)                                                                                    \
    float TerrainData_get_wavingGrass##Name(MonoObject* self)                                               \
    {                                                                                                        \
        return Self(self).GetDetailDatabase().GetWavingGrass##Name();                                        \
    }                                                                                                        \
    void TerrainData_set_wavingGrass##Name(MonoObject* self, float value)                                   \
    {                                                                                                        \
        Self(self).GetDetailDatabase().GetWavingGrass##Name() = value;                                       \
    }
// Each line makes a getter and a setter, here TerrainData_get_wavingGrassStrength and
// TerrainData_set_wavingGrassStrength, which the table below looks for by those names. The setter
// assigns to the accessor's result, so the accessor must return a reference.
WAVING_GRASS(Strength)
WAVING_GRASS(Amount)
WAVING_GRASS(Speed)
#undef WAVING_GRASS
void TerrainData_INTERNAL_get_wavingGrassTint(MonoObject* self, ColorRGBA* tint)
{
    *tint = Self(self).GetDetailDatabase().GetWavingGrassTint();
}
void TerrainData_INTERNAL_set_wavingGrassTint(MonoObject* self, const ColorRGBA* tint)
{
    // Writes through the reference that the accessor returns, like the macro's setters.
    Self(self).GetDetailDatabase().GetWavingGrassTint() = *tint;
}

// The resolution is derived: 64 patches of 16 samples give 1024. The detail map is square, so
// width, height and resolution all report this number.
int DetailResolution(MonoObject* self)
{
    const DetailDatabase& details = Self(self).GetDetailDatabase();
    return details.GetPatchCount() * details.GetPatchSamples();
}
int TerrainData_get_detailWidth(MonoObject* self) { return DetailResolution(self); }
int TerrainData_get_detailHeight(MonoObject* self) { return DetailResolution(self); }
int TerrainData_get_detailResolution(MonoObject* self) { return DetailResolution(self); }
void TerrainData_SetDetailResolution(MonoObject* self, int resolution, int perPatch)
{
    Self(self).GetDetailDatabase().SetDetailResolution(resolution, perPatch);
}
int TerrainData_get_detailResolutionPerPatch(MonoObject* self) { return Self(self).GetDetailDatabase().GetPatchSamples(); }
void TerrainData_ResetDirtyDetails(MonoObject* self) { Self(self).GetDetailDatabase().ResetDirtyDetails(); }
// Covers the detail and tree prototypes; the splat prototypes are not part of it.
void TerrainData_RefreshPrototypes(MonoObject* self)
{
    TerrainData& terrain = Self(self);
    terrain.GetDetailDatabase().RefreshPrototypes();
    terrain.GetTreeDatabase().RefreshPrototypes();
}

MonoArray* TerrainData_get_detailPrototypes(MonoObject* self)
{
    return PrototypesToManaged(Self(self).GetDetailDatabase().GetDetailPrototypes(), Classes().detailPrototype,
                               &DetailPrototypeToManaged);
}
void TerrainData_set_detailPrototypes(MonoObject* self, MonoArray* prototypes)
{
    // The terrain is resolved on its own line, before the prototype list exists, so a raise in the
    // conversion cannot skip the list's destructor. The tree and splat setters keep the same
    // order. Passing null replaces the prototypes with an empty list.
    TerrainData& terrain = Self(self);
    terrain.GetDetailDatabase().SetDetailPrototypes(PrototypesFromManaged<DetailPrototype>(prototypes, &DetailPrototypeFromManaged));
}

MonoArray* TerrainData_GetSupportedLayers(MonoObject* self, int xBase, int yBase, int width, int height)
{
    const DetailDatabase& details = Self(self).GetDetailDatabase();
    // The first call has no buffer and only counts; the second fills an array of that length. Both
    // must be given the same rectangle, or the number of layers written might not fit. With a
    // count of zero or less the script gets an empty array and the second call is left out.
    const int count = details.GetSupportedLayers(xBase, yBase, width, height, nullptr);
    MonoArray* layers = NewManagedArray(mono_get_int32_class(), size_t(count > 0 ? count : 0));
    if (count > 0)
        details.GetSupportedLayers(xBase, yBase, width, height, GetManagedArrayStart<int>(layers));
    return layers;
}

MonoArray* TerrainData_GetDetailLayer(MonoObject* self, int xBase, int yBase, int width, int height, int layer)
{
    const DetailDatabase& details = Self(self).GetDetailDatabase();
    // Without this, a width of -1 would become an enormous size_t in the allocation below.
    CheckNotNegative(width, height);
    MonoArray* counts = NewManaged2DArray(size_t(height), size_t(width), mono_get_int32_class());
    details.GetLayer(xBase, yBase, width, height, layer, GetManagedArrayStart<int>(counts));
    return counts;
}

void TerrainData_Internal_SetDetailLayer(MonoObject* self, int xBase, int yBase, int width, int height, int layer,
                                         MonoArray* counts)
{
    DetailDatabase& details = Self(self).GetDetailDatabase();
    CheckNotNegative(width, height);
    // Row count first, as in the array that TerrainData_GetDetailLayer returns, so a script can
    // pass that array back with the same width and height.
    const size_t lengths[] = {size_t(height), size_t(width)};
    CheckArrayShape(counts, 2, lengths);
    details.SetLayers(xBase, yBase, width, height, layer, GetManagedArrayStart<int>(counts));
}

// The records are copied as raw memory, so the managed struct must match the native TreeInstance
// in size and field order, and must hold no object references, since memcpy passes by the write
// barrier. The copy is skipped for an empty list, whose data pointer may be null.
MonoArray* TerrainData_get_treeInstances(MonoObject* self)
{
    const std::vector<TreeInstance>& trees = Self(self).GetTreeDatabase().GetInstances();
    MonoArray* array = NewManagedArray(Classes().treeInstance, trees.size());
    if (!trees.empty())
        std::memcpy(GetManagedArrayStart<TreeInstance>(array), trees.data(), trees.size() * sizeof(TreeInstance));
    return array;
}
void TerrainData_set_treeInstances(MonoObject* self, MonoArray* trees)
{
    // Null is refused here, whereas the prototype setters take it as an empty list. To remove all
    // trees a script passes an array of length zero.
    CheckArgumentNotNull(reinterpret_cast<MonoObject*>(trees));
    TreeDatabase& database = Self(self).GetTreeDatabase();
    const size_t count = GetManagedArrayLength(trees);
    const TreeInstance* records = GetManagedArrayStart<TreeInstance>(trees);
    // Replaces the whole list, copying the records, so the managed array is not needed afterwards.
    database.GetInstances().assign(records, records + count);
    // The list was changed directly through the reference, so the database has to be told to bring
    // itself up to date. This must follow the assignment.
    database.UpdateTreeInstances();
}

MonoArray* TerrainData_get_treePrototypes(MonoObject* self)
{
    return PrototypesToManaged(Self(self).GetTreeDatabase().GetTreePrototypes(), Classes().treePrototype,
                               &TreePrototypeToManaged);
}
void TerrainData_set_treePrototypes(MonoObject* self, MonoArray* prototypes)
{
    TerrainData& terrain = Self(self);
    terrain.GetTreeDatabase().SetTreePrototypes(PrototypesFromManaged<TreePrototype>(prototypes, &TreePrototypeFromManaged));
}
void TerrainData_RemoveTreePrototype(MonoObject* self, int index) { Self(self).GetTreeDatabase().RemoveTreePrototype(index); }
void TerrainData_RecalculateTreePositions(MonoObject* self) { Self(self).GetTreeDatabase().RecalculateTreePositions(); }
void TerrainData_RemoveDetailPrototype(MonoObject* self, int index)
{
    Self(self).GetDetailDatabase().RemoveDetailPrototype(index);
}

// Also the length of the third dimension in the alphamap arrays below.
int TerrainData_get_alphamapLayers(MonoObject* self) { return Self(self).GetSplatDatabase().GetSplatCount(); }

// The alphamap is square, so one resolution bounds both axes. At 512, x = 256 with width 256
// passes and 257 raises.
void CheckAlphamapRectangle(const SplatDatabase& splats, int x, int y, int width, int height)
{
    const int resolution = splats.GetAlphamapResolution();
    if (!InsideMap(x, y, width, height, resolution, resolution))
        RaiseOrvunException("%s", kAlphamapsOutOfBounds);
}

MonoArray* TerrainData_GetAlphamaps(MonoObject* self, int x, int y, int width, int height)
{
    const SplatDatabase& splats = Self(self).GetSplatDatabase();
    CheckAlphamapRectangle(splats, x, y, width, height);
    // The layer is the last index and runs fastest: height 2, width 3 and four splats give a
    // [2,3,4] array of 24 floats, with the four weights of a point side by side. The rectangle was
    // checked above, so no size is negative.
    MonoArray* map = NewManaged3DArray(size_t(height), size_t(width), size_t(splats.GetSplatCount()),
                                       mono_get_single_class());
    splats.GetAlphamaps(x, y, width, height, GetManagedArrayStart<float>(map));
    return map;
}
void TerrainData_Internal_SetAlphamaps(MonoObject* self, int x, int y, int width, int height, MonoArray* map)
{
    SplatDatabase& splats = Self(self).GetSplatDatabase();
    CheckNotNegative(width, height);
    // The third length is the current splat count, so an array fetched before splat prototypes
    // were added or removed no longer fits and is refused.
    const size_t lengths[] = {size_t(height), size_t(width), size_t(splats.GetSplatCount())};
    CheckArrayShape(map, 3, lengths);
    // The last check before the write; nothing in the splat database has changed if it raises.
    CheckAlphamapRectangle(splats, x, y, width, height);
    splats.SetAlphamaps(x, y, width, height, GetManagedArrayStart<float>(map));
}
int AlphamapResolution(MonoObject* self) { return Self(self).GetSplatDatabase().GetAlphamapResolution(); }
int TerrainData_get_alphamapResolution(MonoObject* self) { return AlphamapResolution(self); }
int TerrainData_get_alphamapWidth(MonoObject* self) { return AlphamapResolution(self); }
int TerrainData_get_alphamapHeight(MonoObject* self) { return AlphamapResolution(self); }
void TerrainData_set_alphamapResolution(MonoObject* self, int resolution)
{
    Self(self).GetSplatDatabase().SetAlphamapResolution(resolution);
}
int TerrainData_get_baseMapResolution(MonoObject* self) { return Self(self).GetSplatDatabase().GetBaseMapResolution(); }
void TerrainData_set_baseMapResolution(MonoObject* self, int resolution)
{
    Self(self).GetSplatDatabase().SetBaseMapResolution(resolution);
}
void TerrainData_RecalculateBasemapIfDirty(MonoObject* self) { Self(self).GetSplatDatabase().RecalculateBasemapIfDirty(); }
// A managed bool arrives as 32 bits; its low 16 decide.
void TerrainData_SetBasemapDirty(MonoObject* self, int32_t dirty)
{
    // The upper half is ignored: 0x00010000 counts as false and 0x00000001 as true.
    Self(self).GetSplatDatabase().SetBasemapDirty((dirty & 0xFFFF) != 0);
}
MonoObject* TerrainData_GetAlphamapTexture(MonoObject* self, int index)
{
    return NativeObjectToManaged(Self(self).GetSplatDatabase().GetAlphamapTexture(index));
}
int TerrainData_get_alphamapTextureCount(MonoObject* self)
{
    return Self(self).GetSplatDatabase().GetAlphamapTextureCount();
}
MonoArray* TerrainData_get_splatPrototypes(MonoObject* self)
{
    return PrototypesToManaged(Self(self).GetSplatDatabase().GetSplatPrototypes(), Classes().splatPrototype,
                               &SplatPrototypeToManaged);
}
void TerrainData_set_splatPrototypes(MonoObject* self, MonoArray* prototypes)
{
    // Resolved ahead of the list, for the reason given in the detail prototype setter.
    TerrainData& terrain = Self(self);
    terrain.GetSplatDatabase().SetSplatPrototypes(PrototypesFromManaged<SplatPrototype>(prototypes, &SplatPrototypeFromManaged));
}

// Looks at the native list directly, without the array copy that get_treeInstances makes.
bool TerrainData_HasTreeInstances(MonoObject* self) { return !Self(self).GetTreeDatabase().GetInstances().empty(); }
void TerrainData_AddTree(MonoObject* self, const TreeInstance* tree) { Self(self).GetTreeDatabase().AddTree(*tree); }
int TerrainData_INTERNAL_CALL_RemoveTrees(MonoObject* self, const Vector2f* position, float radius, int prototype)
{
    return Self(self).GetTreeDatabase().RemoveTrees(*position, radius, prototype);
}

// Builds the script name and the function name from one word: DATA(HasUser) gives
// "OrvunEngine.TerrainData::HasUser" and TerrainData_HasUser. A binding must therefore be named
// TerrainData_ followed by the exact managed method name.
#define DATA(name) {"OrvunEngine.TerrainData::" #name, BindingFunction(TerrainData_##name)}
// An entry holds a name and a function but no signature, so a change to a binding's parameters or
// return type must be made in the managed declaration too; the table will not reveal a mismatch.
const InternalCallEntry kTerrainDataBindings[] = {
    DATA(Internal_Create),
    DATA(HasUser),
    DATA(AddUser),
    DATA(RemoveUser),
    DATA(get_physicMaterial),
    DATA(set_physicMaterial),
    DATA(get_heightmapWidth),
    DATA(get_heightmapHeight),
    DATA(get_heightmapResolution),
    DATA(set_heightmapResolution),
    DATA(get_heightmapScale),
    DATA(INTERNAL_get_size),
    DATA(INTERNAL_set_size),
    DATA(GetHeight),
    DATA(GetInterpolatedHeight),
    DATA(GetHeights),
    DATA(Internal_SetHeights),
    DATA(Internal_SetHeightsDelayLOD),
    DATA(GetSteepness),
    DATA(GetInterpolatedNormal),
    DATA(GetAdjustedSize),
    DATA(get_wavingGrassStrength),
    DATA(set_wavingGrassStrength),
    DATA(get_wavingGrassAmount),
    DATA(set_wavingGrassAmount),
    DATA(get_wavingGrassSpeed),
    DATA(set_wavingGrassSpeed),
    DATA(INTERNAL_get_wavingGrassTint),
    DATA(INTERNAL_set_wavingGrassTint),
    DATA(get_detailWidth),
    DATA(get_detailHeight),
    DATA(get_detailResolution),
    DATA(SetDetailResolution),
    DATA(get_detailResolutionPerPatch),
    DATA(ResetDirtyDetails),
    DATA(RefreshPrototypes),
    DATA(get_detailPrototypes),
    DATA(set_detailPrototypes),
    DATA(GetSupportedLayers),
    DATA(GetDetailLayer),
    DATA(Internal_SetDetailLayer),
    DATA(get_treeInstances),
    DATA(set_treeInstances),
    DATA(get_treePrototypes),
    DATA(set_treePrototypes),
    DATA(RemoveTreePrototype),
    DATA(RecalculateTreePositions),
    DATA(RemoveDetailPrototype),
    DATA(get_alphamapLayers),
    DATA(GetAlphamaps),
    DATA(get_alphamapResolution),
    DATA(get_alphamapWidth),
    DATA(get_alphamapHeight),
    DATA(set_alphamapResolution),
    DATA(get_baseMapResolution),
    DATA(set_baseMapResolution),
    DATA(Internal_SetAlphamaps),
    DATA(RecalculateBasemapIfDirty),
    DATA(SetBasemapDirty),
    DATA(GetAlphamapTexture),
    DATA(get_alphamapTextureCount),
    DATA(get_splatPrototypes),
    DATA(set_splatPrototypes),
    DATA(HasTreeInstances),
    DATA(AddTree),
    DATA(INTERNAL_CALL_RemoveTrees),
};
#undef DATA
// Adding or dropping an entry stops the build until this number is changed as well. It guards the
// count only, not which names are listed.
static_assert(std::size(kTerrainDataBindings) == 66, "TerrainData has 66 internal calls");
}  // namespace

// Outside the unnamed namespace because the header declares it. The table has static storage, so
// it stays valid after the call returns.
BindingTable GetTerrainDataBindings() { return {kTerrainDataBindings, std::size(kTerrainDataBindings)}; }
