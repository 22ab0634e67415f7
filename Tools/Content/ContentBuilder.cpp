/*
 * Turns a parsed content description into a built data folder. BuildContentFromText checks the
 * destination, reads the description into a ContentPlan and builds in a sibling folder, which is
 * renamed into place once everything has succeeded. ContentBuilder does the work in between: it
 * makes one engine object per planned object, overlays the described fields on the object's
 * serialized defaults, then runs the passes that need other objects complete, such as sprites,
 * avatars, clips, controllers and script objects. Indices tie the state together, since
 * m_Objects[i] belongs to entry i of the plan. Description faults travel as exceptions, file
 * faults as a false result.
 */
#include "Tools/Content/ContentBuilder.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include <expat.h>
#include <mono/metadata/class.h>
#include <nlohmann/json.hpp>

#include "Kits/Audio/ByteSource.h"
#include "Kits/Audio/Decoder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Text/Font.h"
#include "Tools/Content/FontContent.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Graphics/Image/ImageDecoding.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/PixelBlitter.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tools/Content/ShaderContent.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/FileCacherWrite.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/SerializedFileWriter.h"
#include "Runtime/Loading/WebArchiveWriter.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tools/Content/BuildManifest.h"
#include "Tools/Content/ContentPlan.h"
#include "Tools/Content/DescriptionError.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Tools/Content/AvatarContent.h"
#include "Tools/Content/ClipContent.h"
#include "Tools/Content/ControllerContent.h"
#include "Tools/Content/HeightmapPng.h"
#include "Tools/Content/MeshContent.h"
#include "Tools/Content/ObjReader.h"
#include "Tools/Content/ProceduralContent.h"
#include "Tools/Content/NavMeshContent.h"
#include "Tools/Content/TerrainContent.h"
#include "Tools/Content/DescriptionParser.h"
#include "Tools/Content/FieldOverlay.h"
#include "Tools/Content/FieldRanges.h"
#include "Tools/Content/UIToolkitContent.h"
#include "Tools/Common/ToolScripting.h"

using nlohmann::json;

namespace
{
// The class a reference type names ("PPtr<MonoScript>" names MonoScript); -1 when it names none.
int ReferencedClass(const std::string& referenceType)
{
    // The shortest accepted form is "PPtr<" plus ">", six characters, so the length passed to
    // substr below cannot wrap around.
    if (referenceType.size() < 6 || referenceType.back() != '>')
        return -1;
    // For "PPtr<MonoScript>", 16 characters, this takes 10 characters from position 5, which is
    // "MonoScript".
    return ClassRegistry::ClassNameToId(referenceType.substr(5, referenceType.size() - 6));
}

// What a path that is no regular file names ("a folder"), following links; empty when nothing is there.
std::string KindOfPath(const std::string& path)
{
    struct stat status;
    // A path with nothing there and a regular file both give the empty string, so a caller that
    // must tell them apart tests for a regular file first, as FindSource does.
    if (stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode))
        return std::string();
    if (S_ISDIR(status.st_mode))
        return "a folder";
    if (S_ISFIFO(status.st_mode))
        return "a FIFO (a named pipe)";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return "a device";
    if (S_ISSOCK(status.st_mode))
        return "a socket";
    return "no regular file";
}

// A folder beside the target with a unique name; empty when it cannot be made.
std::string MakeSiblingFolder(const std::string& target, const char* purpose)
{
    // mkdtemp replaces the six X characters, giving a name like "Data.building-Ab12Cd".
    // RemoveLeftovers recognises such folders by this shape, so the dash and the six characters
    // have to stay in step with it.
    std::string pattern = target + "." + purpose + "-XXXXXX";
    // mkdtemp writes the chosen name into the string itself, so it needs the writable buffer and
    // not c_str().
    if (!mkdtemp(&pattern[0]))
        return std::string();
    // mkdtemp makes it private; the finished folder gets the permissions of any new folder.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so the old value goes straight back.
    umask(mask);
    // With a mask of 022 the folder goes from the 0700 of mkdtemp to 0755.
    chmod(pattern.c_str(), 0777 & ~mask);
    return pattern;
}

// Holds the state of one build. Member functions pass plan indices around and look up the
// described side in m_Plan and the engine side in m_Objects at the same index, so neither list may
// be reordered or filtered after CreateObjects. It is also the resolver that the overlay and the
// avatar, clip and controller builders call back for references.
class ContentBuilder : public ReferenceResolver
{
public:
    // Keeps references to both arguments, so the plan and the sources must outlive the builder.
    ContentBuilder(const ContentPlan& plan, const ContentSources& sources) : m_Plan(plan), m_Sources(sources) {}
    ~ContentBuilder() override;

    // Throws DescriptionError for faults of the description; false for a file that could not be
    // written (reported). Every file is written where the manifest of the folder gives it.
    bool Build(BuildManifest& manifest);

    // Gives an instance ID, 0 for a null reference. For a declared object it needs CreateObjects
    // to have run, and m_Level to be the level of the object that holds the reference, since paths
    // are looked up in that level.
    int Resolve(const json& value, const std::string& referenceType, const std::string& path) const override;

    // The description's web archives, made by Build: file name in "Web", bytes.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& GetWebArchives() const { return m_WebArchives; }

private:
    // Gives an index into the plan and not an instance ID, so it works on the plan alone and does
    // not touch the engine objects.
    int ResolveDeclared(const json& value, const std::string& path) const;
    void CheckManagedClass(int target, const std::string& referenceType, const std::string& path) const;
    bool CreateObjects();
    nlohmann::json FieldsWithNamesLookedUp(const PlannedObject& planned) const;
    // The tag manager's user tags and user layers, each a name no other tag or layer has.
    void CheckTagAndLayerNames(const PlannedObject& planned) const;
    // Takes one object from its defaults to its described state, except for the parts that the
    // later passes in Build fill in.
    void SetFields(size_t index);
    bool IsScriptObject(size_t index) const { return m_Plan.GetObjects()[index].classID == MonoBehaviour::kClassID; }
    std::vector<std::string> ScriptAssemblyNames() const;
    void SetScriptObjectFields(bool runsScripts);
    // Before the script object takes the asset: taking a class it cannot run logs the engine's
    // own warning first.
    void CheckScriptClass(size_t index, MonoScript* asset) const;
    bool WriteFiles(BuildManifest& manifest);
    // From the files written to the folder and the sources; throws DescriptionError.
    void MakeWebArchives(const std::string& folder);
    bool CopyAssemblies(BuildManifest& manifest);
    // The streaming assets, after the web archives they may copy.
    bool CopyRawFiles(BuildManifest& manifest);
    // A relative source next to the description, then in each search folder; empty when none.
    // The first place where something that is no regular file has the name goes to `irregular`.
    std::string FindSource(const std::string& source, std::string& irregular) const;
    // The bytes of the file a description names, found as FindSource finds it (its path in
    // `found`); a file that is missing or cannot be read is a fault at the JSON path.
    std::string ReadSource(const std::string& name, const std::string& path, std::string& found) const;
    void SetAudio(const PlannedObject& planned, Object& object);
    // A dynamic font from the font file's bytes; a file FreeType cannot open is a fault naming it.
    void SetFont(const PlannedObject& planned, Object& object);
    void BakeNavMeshes();
    // The heights from the "terrain" heightmap, through the engine's heightmap.
    void SetTerrainHeights(const PlannedObject& planned, TerrainData& terrain) const;
    // The alphamap resolution the terrain stores is its alphamap textures' side; textures that are
    // not square or not all of one side are a fault naming the texture.
    void SetAlphamapResolution(const PlannedObject& planned, TerrainData& terrain) const;
    // A dynamic font draws its glyphs on its texture; one without a Texture2D is a fault naming it.
    void CheckFontTexture(const PlannedObject& planned, const Font& font) const;
    // The checked source of the shader object at the index, read once.
    const ShaderSourceInfo& ShaderSourceOf(size_t index);
    // The fields of a shader or material the description gives in its own terms.
    void AddShaderFields(const PlannedObject& planned, json& fields);
    // The stored package of a SubstanceArchive, the inputs, outputs and hash of a
    // ProceduralMaterial and the material and output of each of its ProceduralTextures.
    void AddProceduralFields(const PlannedObject& planned, json& fields) const;
    // A TextAsset's text file; a ".xml" file that is not well-formed XML is a fault naming it.
    std::string ReadTextSource(const std::string& name, const std::string& path) const;
    // The index of the object a reference names when it is of the class; a fault otherwise.
    size_t DeclaredOfClass(const std::string& id, int classID, const std::string& path, const char* what) const;
    // Every shader of the description under its declared name in the shader name map.
    void NameShaders();
    void LoadImage(const PlannedObject& planned, Texture2D& texture) const;
    // A toolkit atlas's sprites, and the typefaces baked into it, packed into its texture; the
    // records go to the atlas component's fields.
    void PackToolkitAtlas(const PlannedObject& planned, Texture2D& texture);
    // The glyphs of the bitmap typeface whose component is at the index, baked once.
    const GlyphSheet& BakeTypeface(size_t index);
    // The fields the tool works out for a toolkit component (sprites, glyph set).
    void AddToolkitFields(size_t index, json& fields);
    void MakeSprite(const PlannedObject& planned, Sprite& sprite) const;
    // The catalogue of each bundle: its names with their runs of the preload table, its main
    // asset and what it was built against.
    void FillBundles();
    // Appends what the asset needs to the table and returns the entry that describes the added
    // run, so the order of calls decides the order of the table.
    AssetInfo BundleEntry(const PlannedBundle& bundle, const nlohmann::json& reference, const std::string& path,
                          std::vector<PPtr<Object>>& table) const;
    // Takes a mesh's geometry out of its fields: inline arrays, or those of the OBJ file "obj"
    // names (whose normals are recalculated when it has none).
    json TakeMeshSource(json& fields, const std::string& path, bool& recalculateNormals) const;

    // Filled by MakeWebArchives, read by CopyRawFiles in the same build and by the caller once the
    // data folder is in place.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> m_WebArchives;
    const ContentPlan& m_Plan;
    const ContentSources& m_Sources;
    // Outlives the objects, whose script instances it hosts.
    ToolScripting m_Scripting;
    // Parallel to the plan's objects and owned here. The destructor body destroys them before any
    // member goes, so m_Scripting is still there at that time.
    std::vector<Object*> m_Objects;
    // Read by ResolveDeclared when a reference is a path and not an ID, so each pass that resolves
    // references sets it first. With -1 a bundle's references are looked up outside any object's
    // level.
    int m_Level = -1;  // the level of the object whose fields are being set
    // Per file: the bytes of its companion image ("<file>.resS"), where streamed clips keep theirs.
    std::map<std::string, std::string> m_StreamedImages;
    // Cached by plan index, because a shader's source is wanted by the shader itself, by each
    // material that uses it and by NameShaders.
    std::map<size_t, ShaderSourceInfo> m_ShaderSources;
    // Cached by plan index, because the glyph sheet goes to a texture or an atlas while the glyph
    // set goes to the typeface component.
    std::map<size_t, GlyphSheet> m_BakedTypefaces;
    // Fields worked out while an atlas texture is packed, kept under the index of the atlas
    // component until SetFields reaches that component.
    std::map<size_t, json> m_ToolkitFields;
};

namespace
{
// Weight 1 on the bone at the place of each vertex's group in the list; an OBJ file without groups
// has all its vertices in "default".
json GroupBoneWeights(const json& groups, size_t vertexCount, const json& bones, const std::string& path)
{
    // The list is what turns group names into bone indices, so an empty one could place no vertex.
    if (!bones.is_array() || bones.empty())
        FailAt(path, "must be a list of the bones of the OBJ file's groups");
    std::vector<std::string> names;
    for (size_t i = 0; i < bones.size(); ++i)
    {
        if (!bones[i].is_string())
            FailAt(path + "[" + std::to_string(i) + "]", "must be a bone name");
        names.push_back(bones[i].get<std::string>());
    }
    json weights = json::array();
    // The groups are given per vertex, so entry v of the result belongs to vertex v of the OBJ
    // geometry.
    for (size_t v = 0; v < vertexCount; ++v)
    {
        const std::string group = groups.empty() ? "default" : groups[v].get<std::string>();
        // The position in the list is the bone index. With bones "hip" and "knee", a vertex of
        // group "knee" gets index 1. A name listed twice resolves to its first place.
        const size_t bone = size_t(std::find(names.begin(), names.end(), group) - names.begin());
        if (bone == names.size())
            FailAt(path, "does not list the OBJ file's group '" + group + "'");
        // Four weights come first and four bone indices after them, so the "knee" vertex above
        // becomes 1, 0, 0, 0, 1, 0, 0, 0.
        weights.push_back({1, 0, 0, 0, bone, 0, 0, 0});
    }
    return weights;
}
}  // namespace

ContentBuilder::~ContentBuilder()
{
    // Also runs when a build stops halfway. CreateObjects adds each object as it is made, so the
    // list then holds just the ones that exist.
    for (Object* object : m_Objects)
        if (object)
            DestroyObjectLocked(object);
}

int ContentBuilder::ResolveDeclared(const json& value, const std::string& path) const
{
    // Unknown keys are refused, so a misspelt "component" is reported and does not quietly make
    // the reference point at the game object.
    for (auto it = value.begin(); it != value.end(); ++it)
        if (it.key() != "ref" && it.key() != "component")
            FailAt(path, "a reference has no key '" + it.key() + "'; its keys are ref, component");
    if (!value["ref"].is_string())
        FailAt(path + ".ref", "must be a string");
    const std::string name = value["ref"].get<std::string>();
    // An ID wins over a path. The path is tried only when no object has that ID, and only within
    // the level in m_Level.
    int target = m_Plan.FindById(name);
    if (target < 0)
        target = m_Plan.FindGameObject(m_Level, name);
    // An ambiguous path comes back as -2. This test has to stay ahead of the general one for
    // negative results, which would report it as not found.
    if (target == -2)
        FailAt(path + ".ref", "the path '" + name + "' names more than one game object");
    if (target < 0)
        FailAt(path + ".ref", "no object has the ID '" + name + "' and no game object of this level has that path");
    // Moves the reference from the object to one of its components. {"ref": "Player", "component":
    // "Camera"} first finds Player and then ends at the index of its Camera.
    if (const json* component = value.contains("component") ? &value["component"] : nullptr)
    {
        if (!component->is_string())
            FailAt(path + ".component", "must be a class name");
        const int classID = ClassRegistry::ClassNameToId(component->get<std::string>());
        if (classID < 0)
            FailAt(path + ".component", "no class is named '" + component->get<std::string>() + "'");
        const int found = m_Plan.FindComponent(target, classID);
        if (found < 0)
            FailAt(path + ".component",
                   "'" + name + "' has no " + component->get<std::string>() + " component");
        target = found;
    }
    return target;
}

int ContentBuilder::Resolve(const json& value, const std::string& referenceType, const std::string& path) const
{
    // A null reference is the engine's null object, instance ID 0, whatever type is expected.
    if (value.is_null())
        return 0;
    // Tested ahead of "ref", so an object holding both keys lands here and is refused for its
    // "ref" key.
    if (value.is_object() && value.contains("file"))
    {
        // An object of a file the description does not declare, such as a built-in resource.
        for (auto it = value.begin(); it != value.end(); ++it)
            if (it.key() != "file" && it.key() != "pathID")
                FailAt(path, "a file reference has no key '" + it.key() + "'; its keys are file, pathID");
        const json& file = value["file"];
        // A missing pathID becomes a JSON null, which the integer check below refuses with the
        // same message as a wrong type.
        const json pathID = value.value("pathID", json());
        if (!file.is_string() || file.get<std::string>().empty())
            FailAt(path + ".file", "must be a file name");
        // Read as a 64-bit number, so that a value beyond the int range is refused here and not
        // cut down by the get<int> below. 2147483648 fails, 2147483647 passes.
        if (!pathID.is_number_integer() || pathID.get<long long>() < 1 || pathID.get<long long>() > 0x7FFFFFFF)
            FailAt(path + ".pathID", "must be an integer from 1 to 2147483647");
        // The object is not loaded; this gives just the instance ID that stands for the file name
        // and path ID. Later checks that look the object up may therefore get null.
        return GetPersistentManager()->InstanceIdForPathAndPathId(file.get<std::string>(), pathID.get<int>());
    }
    if (!value.is_object() || !value.contains("ref"))
        FailAt(path, "a reference must be null, {\"ref\": ID or path} or {\"file\": name, \"pathID\": number}");
    const int target = ResolveDeclared(value, path);
    const int expected = ReferencedClass(referenceType);
    const int actual = m_Plan.GetObjects()[static_cast<size_t>(target)].classID;
    // A type that names no engine class gives -1 and skips this test. A derived class is accepted
    // where its base is expected.
    if (expected >= 0 && !ClassRegistry::IsDerivedFrom(actual, expected))
        FailAt(path, std::string("refers to a ") + ClassRegistry::ClassIdToName(actual) + " where a " +
                         ClassRegistry::ClassIdToName(expected) + " is expected");
    CheckManagedClass(target, referenceType, path);
    // The object exists even if its fields are not set yet, so references may point forwards or in
    // a circle.
    return m_Objects[static_cast<size_t>(target)]->GetInstanceID();
}

// A script field's reference ("PPtr<$Name>") takes an object that scripts see as that managed
// class or one derived from it.
void ContentBuilder::CheckManagedClass(int target, const std::string& referenceType, const std::string& path) const
{
    const std::string prefix = "PPtr<$";
    // Other reference types have no managed class to compare, so they pass.
    if (referenceType.compare(0, prefix.size(), prefix) != 0 || referenceType.back() != '>')
        return;
    // "PPtr<$Enemy>" has 12 characters and the prefix 6, so 12 - 6 - 1 = 5 characters remain:
    // "Enemy".
    const std::string expected = referenceType.substr(prefix.size(), referenceType.size() - prefix.size() - 1);
    // Null for an object without a managed class; the message below allows for that case.
    MonoClass* actual = ToolScripting::ManagedClassOf(*m_Objects[static_cast<size_t>(target)]);
    if (!ToolScripting::DerivesFromClassNamed(actual, expected))
        FailAt(path, "refers to a " + std::string(actual ? mono_class_get_name(actual) : "object without a managed class") +
                         " where a " + expected + " is expected");
}

// Makes every object in plan order before any field is set, which is what lets a reference name an
// object further down the description. A clash with a loaded object is logged and gives false,
// while a class that cannot be made is a fault of the description.
bool ContentBuilder::CreateObjects()
{
    PersistentManager& manager = *GetPersistentManager();
    for (const PlannedObject& planned : m_Plan.GetObjects())
    {
        // The ID comes from the file name and path ID, so an object made here has the same ID a
        // reference to it through its file would get.
        const int instanceID = manager.InstanceIdForPathAndPathId(planned.file, planned.pathID);
        // The file's objects would take the IDs of the loaded ones.
        if (Object::IDToPointer(instanceID))
        {
            ErrorString(FormatString("Cannot build '%s' while its object of path ID %d is loaded.",
                                     planned.file.c_str(), planned.pathID));
            return false;
        }
        Object* object = CreateObjectFromClassId(planned.classID, instanceID, kMemBaseObject, kCreateObjectDefault);
        if (!object)
            FailAt(planned.declaredAt, std::string("the class '") + ClassRegistry::ClassIdToName(planned.classID) +
                                         "' could not make an object");
        // SetFields writes the object out and overlays the description on the result, so the
        // values set here are what any field the description leaves out will have.
        object->ResetDefaults();
        m_Objects.push_back(object);
    }
    return true;
}

json ContentBuilder::FieldsWithNamesLookedUp(const PlannedObject& planned) const
{
    // Works on a copy, since the plan is read-only and later passes still read the described
    // fields from it.
    json fields = planned.fields;
    if (planned.classID != Orvun::GameObject::kClassID)
        return fields;
    // The tag manager was set before any game object, so its tags and layers are registered.
    if (fields["m_Tag"].is_string())
    {
        const std::string name = fields["m_Tag"].get<std::string>();
        // Tags and layers may be given by name or by number. A name is replaced by its number here
        // because the stored field is numeric, and a number passes through unchanged.
        const int tag = StringToTag(name);
        if (tag < 0)
            FailAt(planned.declaredAt + ".tag", "no tag is named '" + name + "'");
        fields["m_Tag"] = tag;
    }
    if (fields["m_Layer"].is_string())
    {
        const std::string name = fields["m_Layer"].get<std::string>();
        // The empty name counts as unknown without being looked up, so it ends in the error below.
        const int layer = name.empty() ? -1 : LayerNameToIndex(name);
        if (layer < 0)
            FailAt(planned.declaredAt + ".layer", "no layer is named '" + name + "'");
        fields["m_Layer"] = layer;
    }
    return fields;
}

// A name finds one tag and one layer: the engine keeps the first of a name and only logs the others.
void ContentBuilder::CheckTagAndLayerNames(const PlannedObject& planned) const
{
    // Reading the manager starts from the built-in tags and layers the same way.
    RegisterDefaultTagsAndLayers();
    // A missing or malformed list gives no iterations here and leaves the layers to be checked on
    // their own.
    const json* tags = planned.fields.contains("tags") ? &planned.fields["tags"] : nullptr;
    std::map<std::string, size_t> named;
    for (size_t i = 0; tags && tags->is_array() && i < tags->size(); ++i)
    {
        const json& tag = (*tags)[i];
        // An empty name is an unused number; what is no string the fields report.
        if (!tag.is_string() || tag.get_ref<const std::string&>().empty())
            continue;
        const std::string& name = tag.get_ref<const std::string&>();
        const std::string at = planned.fieldsPath + ".tags[" + std::to_string(i) + "]";
        // At this point just the built-in tags are registered, as the described ones have not been
        // read into the manager. A hit therefore means a clash with a built-in tag and not with
        // the entry itself.
        if (StringToTag(name) >= 0)
            FailAt(at, "names the built-in tag '" + name + "'");
        // The map keeps the index of the first use. For the tags "Enemy", "" and "Enemy" the fault
        // is reported at tags[2] and points to tags[0].
        const auto first = named.emplace(name, i);
        if (!first.second)
            FailAt(at, "names the tag '" + name + "' that " + planned.fieldsPath + ".tags[" +
                           std::to_string(first.first->second) + "] names too (tags are found by name)");
    }
    std::map<std::string, std::string> layers;
    // User layers are separate fields named by number, so they are collected one field at a time.
    // The map below keeps the JSON path of the first use, where the tags needed only an index.
    for (int i = kFirstUserLayer; i < int(Orvun::GameObject::kLayerCount); ++i)
    {
        const std::string field = "User Layer " + std::to_string(i);
        if (!planned.fields.contains(field) || !planned.fields[field].is_string())
            continue;
        const std::string& name = planned.fields[field].get_ref<const std::string&>();
        if (name.empty())
            continue;
        const std::string at = planned.fieldsPath + "." + field;
        if (LayerNameToIndex(name) >= 0)
            FailAt(at, "names the built-in layer '" + name + "'");
        const auto first = layers.emplace(name, at);
        if (!first.second)
            FailAt(at, "names the layer '" + name + "' that " + first.first->second +
                           " names too (layers are found by name)");
    }
}

// Pixels go into the object first. Its state is then written to bytes, overlaid with the fields
// and read back by the class. Sound, font, terrain heights, clip and mesh geometry follow, because
// they are set through the objects' own functions and the read must not come after them.
void ContentBuilder::SetFields(size_t index)
{
    const PlannedObject& planned = m_Plan.GetObjects()[index];
    Object& object = *m_Objects[index];
    // Set before anything below can resolve a reference, since a path means a game object of this
    // level.
    m_Level = planned.level;
    // The pixels go in before the object is written to bytes, so they are part of the state the
    // described fields are laid over and they survive the read.
    if (!planned.image.is_null())
        LoadImage(planned, static_cast<Texture2D&>(object));
    if (!planned.uiAtlas.is_null())
        PackToolkitAtlas(planned, static_cast<Texture2D&>(object));
    // A bitmap typeface's own texture holds its glyph sheet.
    for (size_t i = 0; planned.classID == ClassID::Texture2D && i < m_Plan.GetObjects().size(); ++i)
    {
        const json& typeface = m_Plan.GetObjects()[i].uiTypeface;
        // "sheet" holds the plan index of the texture that belongs to the typeface, so the scan
        // finds the typeface from the texture's side.
        if (typeface.contains("sheet") && typeface["sheet"].get<int>() == int(index))
            FillTexture(static_cast<Texture2D&>(object), BakeTypeface(i).sheet);
    }
    // PackToolkitAtlas moves m_Level to the levels of the typefaces it looks at, so it is put back
    // before this object's own references are resolved.
    m_Level = planned.level;
    TypeTree tree;
    // The tree describes the layout of this very object, and the overlay uses it to find each
    // described field in the bytes.
    BuildObjectTypeTree(object, tree, kNoTransferOptions);
    // Has to come before the read below: once the manager holds the described names, each of them
    // would look like a built-in one.
    if (planned.classID == TagManager::kClassID)
        CheckTagAndLayerNames(planned);
    // The calls from here to the overlay work on this copy. A value they set replaces a described
    // field of the same name, except a shader's m_Name, which is kept when it is given.
    json fields = FieldsWithNamesLookedUp(planned);
    AddToolkitFields(index, fields);
    AddShaderFields(planned, fields);
    AddProceduralFields(planned, fields);
    if (!planned.textSource.empty())
        fields["m_Script"] = ReadTextSource(planned.textSource, planned.declaredAt + ".text");
    bool recalculateNormals = false;
    // Geometry is taken out of the fields because BuildMeshGeometry sets it after the read. Left
    // in, its keys would reach the overlay as if they were stored fields.
    const json geometry = planned.classID == Mesh::kClassID
                              ? TakeMeshSource(fields, planned.fieldsPath, recalculateNormals)
                              : json::object();
    dynamic_array<UInt8> defaults(kMemSerialization);
    // The object as it stands, defaults and any pixels included, is the starting point for the
    // overlay.
    WriteObjectToMemory(object, defaults, kNoTransferOptions);
    std::vector<UInt8> stored(defaults.begin(), defaults.end());
    std::vector<UInt8> updated;
    // Lays the described fields over the stored bytes and leaves the result in updated. References
    // among them come back to Resolve through *this, which is why m_Level must be right by now.
    FieldOverlay(*this, stored, updated).Apply(tree, fields, planned.fieldsPath);
    CheckFieldRanges(planned.classID, fields, planned.fieldsPath);

    // The class reads the new bytes through its own routine; it may normalise what it keeps
    // (the tag list ends in an empty name), but it must take exactly the bytes its layout gave.
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(updated.data(), updated.data() + updated.size());
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(kNoTransferOptions);
    transfer.GetCursor().Init(reader, 0, bytes.size());
    object.SerializeRead(transfer);
    const size_t read = transfer.GetCursor().Complete();
    // A count that differs means the class and its layout disagree, as when 96 of 100 bytes are
    // read, and the values after the point of disagreement would be wrong.
    if (transfer.GetCursor().HasFailed() || read != bytes.size())
        FailAt(planned.declaredAt, FormatString("the class '%s' read %zu of the %zu bytes its layout gave",
                                              ClassRegistry::ClassIdToName(planned.classID), read, bytes.size()));
    if (!planned.audioSource.empty())
        SetAudio(planned, object);
    if (!planned.fontSource.empty())
        SetFont(planned, object);
    if (!planned.terrain.is_null())
        SetTerrainHeights(planned, static_cast<TerrainData&>(object));
    // A humanoid clip is finished in a later pass of Build, which calls BuildHumanoidClip once the
    // avatars exist.
    if (!planned.clip.is_null())
        BuildClip(static_cast<AnimationClip&>(object), planned.clip, planned.declaredAt + ".clip", *this);
    // Comes after the read, which sets the texture reference, and after SetFont, so that the check
    // sees the font as both left it.
    if (planned.classID == ClassID::Font)
        CheckFontTexture(planned, static_cast<const Font&>(object));
    if (planned.classID == Mesh::kClassID)
    {
        Mesh& mesh = static_cast<Mesh&>(object);
        BuildMeshGeometry(mesh, geometry, planned.fieldsPath);
        // Normals are derived from the finished geometry, so this cannot move above
        // BuildMeshGeometry.
        if (recalculateNormals)
            mesh.RecalculateNormals();
    }
}

// Removes the keys "obj" and "groupBones" as well as the geometry, so that only stored fields
// remain for the overlay. The result has one form for both sources, inline arrays and OBJ file,
// with skinning merged in.
json ContentBuilder::TakeMeshSource(json& fields, const std::string& path, bool& recalculateNormals) const
{
    json geometry = TakeMeshGeometry(fields);
    recalculateNormals = false;
    json groupBones;
    // Taken out even when a fault follows, and kept until the OBJ file is read, because the
    // weights need the group of each of its vertices.
    if (fields.is_object() && fields.contains("groupBones"))
    {
        groupBones = fields["groupBones"];
        fields.erase("groupBones");
        if (!fields.contains("obj"))
            FailAt(path + ".groupBones", "names the bones of an OBJ file's groups and needs \"obj\"");
    }
    // Without an OBJ file the inline arrays are the geometry, and their normals are left as
    // described.
    if (!fields.is_object() || !fields.contains("obj"))
        return geometry;
    // A copy and not a reference, since the erase on the next line destroys the original.
    const json obj = fields["obj"];
    fields.erase("obj");
    const std::string at = path + ".obj";
    if (!obj.is_string())
        FailAt(at, "must be the path of a Wavefront OBJ file");
    // An OBJ file has no skinning: that comes inline beside it, counted against the file's vertices.
    json skinning = json::object();
    // These are the keys that may stand beside "obj". They are set aside so that whatever is left
    // in geometry afterwards must be a second source of the shape itself: "bindposes" beside "obj"
    // is fine, "vertices" is a fault.
    for (const char* key : {"boneWeights", "bindposes", "bonePaths", "rootBonePath", "blendShapes"})
        if (geometry.contains(key))
        {
            skinning[key] = geometry[key];
            geometry.erase(key);
        }
    if (!geometry.empty())
        FailAt(at, "a mesh takes its geometry from an OBJ file or from inline arrays, not both");
    const std::string name = obj.get<std::string>();
    std::string file;
    const std::string text = ReadSource(name, at, file);
    size_t line = 0;
    std::string reason;
    // A line of 0 means that the fault has no line, so the message reads "tree.obj: reason" in
    // that case and "tree.obj:12: reason" otherwise.
    if (!ReadObjGeometry(text, geometry, line, reason))
        FailAt(at, name + (line ? ":" + std::to_string(line) : std::string()) + ": " + reason);
    // Only an OBJ file without normals asks for new ones; the flag was cleared at the top for
    // inline arrays.
    recalculateNormals = !geometry.contains("normals");
    const json groups = geometry.contains("groups") ? geometry["groups"] : json::array();
    // The groups serve only to work out the bone weights and are no part of the mesh, so they
    // leave the geometry here.
    geometry.erase("groups");
    if (!groupBones.is_null())
    {
        // Both keys give the same weights by different means, and the merge below could keep just
        // one of them.
        if (skinning.contains("boneWeights"))
            FailAt(path + ".groupBones", "gives the weights \"boneWeights\" gives too; give one of them");
        skinning["boneWeights"] = GroupBoneWeights(groups, geometry["vertices"].size(), groupBones, path + ".groupBones");
    }
    // Merged after the file is read. None of these keys decides whether normals are recalculated,
    // so that choice above is not affected.
    geometry.update(skinning);
    return geometry;
}

void ContentBuilder::BakeNavMeshes()
{
    const std::vector<PlannedObject>& planned = m_Plan.GetObjects();
    const NavMeshLayers* layers = nullptr;
    // Takes the first layer object of the description and stays null when there is none; the bake
    // is handed the null as it is.
    for (size_t i = 0; i < planned.size() && !layers; ++i)
        if (planned[i].classID == ClassID::NavMeshLayers)
            layers = static_cast<const NavMeshLayers*>(m_Objects[i]);
    for (size_t i = 0; i < planned.size(); ++i)
    {
        if (planned[i].navMeshBake.is_null())
            continue;
        std::vector<Object*> level;
        // The bake gets every object of its asset's level and no others, so geometry of another
        // level cannot end up in it.
        for (size_t k = 0; k < planned.size(); ++k)
            if (planned[k].level == planned[i].level)
                level.push_back(m_Objects[k]);
        BakeNavMeshAsset(static_cast<NavMesh&>(*m_Objects[i]), planned[i].navMeshBake, planned[i].declaredAt + ".bake",
                         level, layers);
    }
}

void ContentBuilder::SetTerrainHeights(const PlannedObject& planned, TerrainData& terrain) const
{
    const std::string path = planned.declaredAt + ".terrain";
    const json& file = planned.terrain["heightmap"];
    // Shared by the height map and, passed on as a callback, by the detail and tree step, so each
    // grey image is found, decoded and reported the same way at its own JSON path.
    const auto readGrey = [this](const json& named, const std::string& at) {
        if (!named.is_string() || named.get<std::string>().empty())
            FailAt(at, "must be the name of a grey PNG file");
        std::string found;
        const std::string read = ReadSource(named.get<std::string>(), at, found);
        HeightmapImage image;
        std::string reason;
        // The reason continues the sentence that starts with the file name, so it has to read on
        // from there.
        if (!ReadHeightmapPng(read, image, reason))
            FailAt(at, "the file '" + found + "' " + reason);
        return image;
    };
    BuildTerrainHeights(terrain, readGrey(file, path + ".heightmap"), planned.terrain["size"], path);
    BuildTerrainDetailsAndTrees(terrain, planned.terrain, path, readGrey);
}

// Build calls this after every ordinary object has its fields, because the size of an alphamap
// texture is known only once its image is in.
void ContentBuilder::SetAlphamapResolution(const PlannedObject& planned, TerrainData& terrain) const
{
    SplatDatabase& splats = terrain.GetSplatDatabase();
    const std::string path = planned.declaredAt + ".terrain.alphamaps";
    int side = 0;
    for (size_t k = 0; k < splats.GetAlphaTextures().size(); ++k)
    {
        // A texture of a file the description does not declare is not loaded here: taken on trust.
        const Texture2D* texture =
            dynamic_cast<const Texture2D*>(Object::IDToPointer(splats.GetAlphaTextures()[k].GetInstanceID()));
        // Only loaded textures can be measured; the others are skipped and do not count towards
        // the shared side.
        if (!texture)
            continue;
        const std::string at = path + "[" + std::to_string(k) + "]";
        const int width = texture->ImageWidth();
        // Width equals height from here on, so the checks below need to look at the width alone.
        if (width != texture->ImageHeight())
            FailAt(at, FormatString("is a %d x %d texture; an alphamap is square", width, texture->ImageHeight()));
        if (width < SplatDatabase::kMinResolution || width > SplatDatabase::kMaxResolution)
            FailAt(at, FormatString("is %d pixels on a side; an alphamap's side is %d to %d", width,
                                    SplatDatabase::kMinResolution, SplatDatabase::kMaxResolution));
        // A side of 0 means no texture has been measured yet. With sides 512 and 256 the second
        // texture fails, at alphamaps[1].
        if (side && width != side)
            FailAt(at, FormatString("is %d pixels on a side where the terrain's first alphamap is %d; its alphamaps "
                                    "share one side",
                                    width, side));
        side = width;
    }
    // If no texture could be measured, the terrain keeps the resolution it had.
    if (side)
        splats.AdoptAlphamapTextureSide(side);
}

void ContentBuilder::SetFont(const PlannedObject& planned, Object& object)
{
    const std::string path = planned.declaredAt + ".font";
    std::string source;
    const std::string bytes = ReadSource(planned.fontSource, path, source);
    std::string reason;
    // The font gets its own copy of the file's bytes as a vector, so nothing of it points into the
    // local string.
    if (!BuildDynamicFont(static_cast<Font&>(object), std::vector<char>(bytes.begin(), bytes.end()), planned.fontSize,
                          reason))
        FailAt(path, "the file '" + source + "' is not a font FreeType can open: " + reason);
}

void ContentBuilder::CheckFontTexture(const PlannedObject& planned, const Font& font) const
{
    // Glyphs are drawn at run time only for a dynamic font; another font is accepted without a
    // look at its texture.
    if (!font.IsDynamic())
        return;
    const int textureID = font.GetTexture().GetInstanceID();
    // An object of a file the description does not declare is not loaded here, so it is taken on trust.
    const Object* texture = textureID ? Object::IDToPointer(textureID) : nullptr;
    // Passes a Texture2D and also a reference whose object is not loaded. What falls through is an
    // empty reference or a loaded object of another class.
    if (textureID && (!texture || texture->IsDerivedFrom(Texture2D::kClassID)))
        return;
    // An unnamed font is reported by its ID in the description, so the message always says which
    // one is meant where an ID exists.
    const std::string name = *font.GetName() ? font.GetName() : planned.id;
    FailAt(planned.fieldsPath + ".m_Texture", "the dynamic font '" + name +
                                                  "' needs a reference to a Texture2D to draw its glyphs on");
}

// The reference stays valid while more shaders are added, because a std::map does not move its
// entries.
const ShaderSourceInfo& ContentBuilder::ShaderSourceOf(size_t index)
{
    const auto known = m_ShaderSources.find(index);
    if (known != m_ShaderSources.end())
        return known->second;
    const PlannedObject& planned = m_Plan.GetObjects()[index];
    const std::string path = planned.declaredAt + ".source";
    std::string file;
    const std::string text = ReadSource(planned.shaderSource, path, file);
    // A faulty source throws before anything is stored, so the map holds checked sources only.
    return m_ShaderSources.emplace(index, CheckShaderSource(text, planned.shaderSource, path)).first->second;
}

void ContentBuilder::AddShaderFields(const PlannedObject& planned, json& fields)
{
    // The index comes from the address of the entry, so planned must be an element of the plan's
    // own list. A copy of it would give a meaningless number.
    const size_t index = static_cast<size_t>(&planned - m_Plan.GetObjects().data());
    if (!planned.shaderSource.empty())
    {
        const ShaderSourceInfo& source = ShaderSourceOf(index);
        fields["m_Script"] = source.text;
        // A described name wins; otherwise the object is called by the name its source declares.
        if (!fields.contains("m_Name"))
            fields["m_Name"] = source.name;
    }
    if (planned.material.is_null())
        return;
    const std::string at = planned.declaredAt + ".shader";
    const json& shader = planned.material["shader"];
    // A material names its shader by ID alone. Resolve is not used, because what is needed here is
    // the shader's source and not its instance ID.
    if (!shader.is_object() || !shader.contains("ref") || !shader["ref"].is_string())
        FailAt(at, "must be {\"ref\": ID} of a Shader the description builds");
    const int target = m_Plan.FindById(shader["ref"].get<std::string>());
    if (target < 0 || m_Plan.GetObjects()[static_cast<size_t>(target)].classID != ClassID::Shader)
        FailAt(at, "must be {\"ref\": ID} of a Shader the description builds");
    // The material's properties are checked against the shader's declared ones. ShaderSourceOf
    // reads the source when it is first asked for, so the shader may stand after the material in
    // the description.
    const json stored = MaterialStoredFields(planned.material, ShaderSourceOf(static_cast<size_t>(target)),
                                             planned.declaredAt);
    // Overwrites fields of the same name that the description gave directly.
    fields.update(stored);
}

// Asks for exactly this class, unlike Resolve, which also takes derived ones. Only IDs are looked
// up, not game object paths.
size_t ContentBuilder::DeclaredOfClass(const std::string& id, int classID, const std::string& path,
                                       const char* what) const
{
    const int target = m_Plan.FindById(id);
    if (target < 0 || m_Plan.GetObjects()[static_cast<size_t>(target)].classID != classID)
        FailAt(path, std::string("must be {\"ref\": ID} of ") + what + " the description builds");
    return static_cast<size_t>(target);
}

std::string ContentBuilder::ReadTextSource(const std::string& name, const std::string& path) const
{
    std::string file;
    std::string text = ReadSource(name, path, file);
    // The ending is taken from the file that was found and compared exactly, so a name such as
    // "levels.xml" is parsed and another kind of text is passed on as it is.
    if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".xml") == 0)
    {
        // A null encoding lets expat take it from the document itself.
        XML_Parser parser = XML_ParserCreate(nullptr);
        // The final 1 marks the text as complete, so a document that breaks off in the middle of
        // an element is an error too. Parsing serves as a check and the text is returned
        // unchanged.
        const bool wellFormed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
        // The code and line must be fetched while the parser still exists, so the message is made
        // before it is freed.
        const std::string fault = wellFormed ? "" : std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                                                        std::to_string(XML_GetCurrentLineNumber(parser));
        // Freed ahead of the test below, as FailAt throws and would skip a later call.
        XML_ParserFree(parser);
        if (!wellFormed)
            FailAt(path, "the file '" + file + "' is not well-formed XML: " + fault);
    }
    return text;
}

// Handles three kinds of object in turn: an archive stores its package, a material gets its values
// and the list of its textures, and a texture is linked back to the material that lists it. Other
// objects leave without a change.
void ContentBuilder::AddProceduralFields(const PlannedObject& planned, json& fields) const
{
    if (!planned.packageSource.empty())
    {
        const std::string at = planned.declaredAt + ".package";
        std::string file;
        fields["m_PackageData"] = PackageDataField(ReadSource(planned.packageSource, at, file), file, at);
        return;
    }
    const std::vector<PlannedObject>& objects = m_Plan.GetObjects();
    if (!planned.procedural.is_null())
    {
        const std::string at = planned.declaredAt + ".procedural";
        std::string packageID;
        const ProceduralMaterialDescription description = ReadProceduralDescription(planned.procedural, at, packageID);
        // The archive is looked up in the plan, not among the engine objects, so the material does
        // not depend on the archive's fields having been set.
        const PlannedObject& package =
            objects[DeclaredOfClass(packageID, ClassID::SubstanceArchive, at + ".package", "a SubstanceArchive")];
        std::string file;
        // Reads the archive's source file again, since the inputs and outputs of a material can be
        // checked only against the package.
        const std::string text = ReadSource(package.packageSource, package.declaredAt + ".package", file);
        std::vector<uint32_t> outputIDs;
        fields.update(ProceduralMaterialFields(description, text, at, outputIDs));
        fields["m_SubstancePackage"] = {{"ref", packageID}};
        json textures = json::array();
        for (const auto& output : description.outputs)
        {
            // Called for its check alone: each output has to name a ProceduralTexture of the
            // description, or the fault is reported under that output's name.
            DeclaredOfClass(output.second, ClassID::ProceduralTexture, at + ".outputs." + output.first,
                            "a ProceduralTexture");
            textures.push_back({{"ref", output.second}});
        }
        fields["m_Textures"] = textures;
        return;
    }
    if (planned.classID != ClassID::ProceduralTexture)
        return;
    // These two fields follow from the material's list. Refusing them here keeps the two
    // directions of the link from contradicting each other.
    for (const char* owned : {"m_SubstanceMaterial", "m_SubstanceTextureUID"})
        if (fields.contains(owned))
            FailAt(planned.fieldsPath + "." + owned, "is set from the \"outputs\" of the material that lists the texture");
    // The texture belongs to the one material whose outputs list it.
    const PlannedObject* owner = nullptr;
    uint32_t outputID = 0;
    // Goes through every material and does not stop at the first match, so that a second one
    // listing the same texture is noticed. One material that lists the texture under two outputs
    // is caught the same way.
    for (const PlannedObject& candidate : objects)
    {
        if (candidate.procedural.is_null())
            continue;
        const std::string at = candidate.declaredAt + ".procedural";
        std::string packageID;
        const ProceduralMaterialDescription description = ReadProceduralDescription(candidate.procedural, at, packageID);
        for (size_t k = 0; k < description.outputs.size(); ++k)
        {
            // Each output is a pair of output name and texture ID; the ID is the part compared.
            if (description.outputs[k].second != planned.id)
                continue;
            if (owner)
                FailAt(planned.declaredAt, "is listed as an output by " + owner->declaredAt + " and by " +
                                               candidate.declaredAt + "; a ProceduralTexture belongs to one material");
            const PlannedObject& package = objects[DeclaredOfClass(packageID, ClassID::SubstanceArchive,
                                                                   at + ".package", "a SubstanceArchive")];
            std::string file;
            const std::string text = ReadSource(package.packageSource, package.declaredAt + ".package", file);
            std::vector<uint32_t> outputIDs;
            // Called for the output IDs, and its returned fields are dropped. Entry k of outputIDs
            // belongs to output k of the description.
            ProceduralMaterialFields(description, text, at, outputIDs);
            owner = &candidate;
            outputID = outputIDs[k];
        }
    }
    if (!owner)
        FailAt(planned.declaredAt, "is the output of no ProceduralMaterial (list it in a material's \"outputs\")");
    fields["m_SubstanceMaterial"] = {{"ref", owner->id}};
    // The ID goes into both halves of the 64-bit value. An ID of 5 gives 5 * 4294967296 + 5 =
    // 21474836485. The cast is needed, since a 32-bit value cannot be shifted by 32.
    fields["m_SubstanceTextureUID"] = (uint64_t(outputID) << 32) | outputID;
}

// Runs after every SetFields, so the names added here go on top of what the mapper read from its
// own fields and are not replaced by that read.
void ContentBuilder::NameShaders()
{
    // Without a mapper in the description no name is registered, but duplicate names are still
    // refused.
    ScriptMapper* mapper = nullptr;
    for (Object* object : m_Objects)
        if (object && object->GetClassID() == ScriptMapper::kClassID)
            mapper = static_cast<ScriptMapper*>(object);
    // A name finds one shader, so a second shader of the same name could never be found by it.
    std::map<std::string, size_t> named;
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        const PlannedObject& planned = m_Plan.GetObjects()[i];
        if (planned.shaderSource.empty())
            continue;
        const std::string& name = ShaderSourceOf(i).name;
        // Keeps the first shader of each name, so that the message can point to both declarations.
        const auto first = named.emplace(name, i);
        if (!first.second)
            FailAt(planned.declaredAt + ".source", "declares the shader '" + name + "' that " +
                                                       m_Plan.GetObjects()[first.first->second].declaredAt +
                                                       ".source declares too (shaders are found by that name)");
        if (mapper)
            mapper->AddShader(ShaderReference(m_Objects[i]->GetInstanceID()), name);
    }
}

// The file must be one the engine decodes; its own header gives the type and sample format.
void ContentBuilder::SetAudio(const PlannedObject& planned, Object& object)
{
    const std::string path = planned.declaredAt + ".audio";
    std::string source;
    // Declared ahead of the decoder and so destroyed after it; the memory source is given a
    // pointer into this string, so the order has to stay.
    std::string bytes = ReadSource(planned.audioSource, path, source);
    std::unique_ptr<AudioKit::ByteSource> memory(
        new AudioKit::MemorySource(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    std::unique_ptr<AudioKit::Decoder> decoder;
    AudioKit::CreateSoundInfo info;
    const AudioKit::Result result =
        AudioKit::OpenDecoder(std::move(memory), AudioKit::kTypeUnknown, 0, info, decoder);
    // Opening can fail without giving a decoder, so the type is read only when there is one. WAV
    // and Ogg Vorbis are accepted, and another sound the decoder can open is still refused.
    const AudioKit::SoundType type = decoder ? decoder->GetFormat().type : AudioKit::kTypeUnknown;
    if (result != AudioKit::kOK || (type != AudioKit::kTypeWAV && type != AudioKit::kTypeOggVorbis))
        FailAt(path, "the file '" + source + "' is not WAV or Ogg Vorbis audio the engine can decode (" +
                         (result != AudioKit::kOK ? AudioKit::ResultText(result) : "another kind of sound") + ")");
    AudioClip& clip = static_cast<AudioClip&>(object);
    const int format = decoder->GetFormat().format;
    // A clip that is not streamed keeps the encoded file inside the object, so it needs no
    // companion file.
    if (planned.audioLoadMode != AudioClip::kStreamFromDisc)
    {
        clip.SetStoredAudio(type, format, planned.audio3D, planned.audioLoadMode, bytes.data(), bytes.size());
        return;
    }
    // Each clip's bytes start on a 16-byte boundary of the image.
    std::string& image = m_StreamedImages[planned.file];
    // Adding 15 and clearing the low four bits rounds up: 37 becomes 52 and then 48, while 48
    // stays 48. The gap is filled with zero bytes.
    image.resize((image.size() + 15) & ~size_t(15), '\0');
    // Offset and size are stored as 32-bit numbers, so the whole image has to stay within that
    // range for the casts below to be exact.
    if (image.size() + bytes.size() > UINT32_MAX)
        FailAt(path, "the companion file of '" + planned.file + "' would pass 4 GiB");
    clip.SetStoredAudio(type, format, planned.audio3D, planned.audioLoadMode, nullptr, 0);
    // The offset is the length of the image before this clip is added, so this line must stay
    // ahead of the append. A second clip after one of 37 bytes starts at 48.
    clip.SetResourceLocation(planned.file + ".resS", static_cast<unsigned int>(image.size()),
                             static_cast<unsigned int>(bytes.size()));
    image += bytes;
}

// Writes each planned file with its objects, then the companion file if streamed clips gave it any
// bytes. It must run after all passes, since the objects are stored just as they are at this time.
bool ContentBuilder::WriteFiles(BuildManifest& manifest)
{
    for (const PlannedFile& file : m_Plan.GetFiles())
    {
        // Every path in the folder comes from the manifest, which lists what the build made.
        // CheckDestination and RemoveBuiltFolder later rely on that list to tell built files from
        // others, so a file written without a claim would block the next build.
        const std::string path = manifest.Claim(file.fileName);
        if (path.empty())
            return false;
        std::vector<Object*> objects;
        for (size_t i = 0; i < m_Objects.size(); ++i)
            if (m_Plan.GetObjects()[i].file == file.name)
                objects.push_back(m_Objects[i]);
        FileCacherWrite sink(path, kFileCacheBlockSize);
        // The serialized name identifies the file to references, while the name on disk was used
        // for the claim; the two are kept apart in the plan.
        if (!SerializedFileWriter(*GetPersistentManager()).WriteFile(file.name, objects, sink))
            return false;
        const auto image = m_StreamedImages.find(file.name);
        // SetAudio makes an entry only for a file with streamed clips, so most files have no
        // companion.
        if (image == m_StreamedImages.end())
            continue;
        const std::string imagePath = manifest.Claim(file.fileName + ".resS");
        if (imagePath.empty())
            return false;
        if (!WriteBytesToFile(image->second.data(), image->second.size(), imagePath))
        {
            ErrorString("Could not write '" + imagePath + "'.");
            return false;
        }
    }
    return true;
}

// Each kind of failure gets its own message: something there that is no regular file, an absolute
// path that is missing, a relative one found in no folder, and a file that cannot be read.
std::string ContentBuilder::ReadSource(const std::string& name, const std::string& path, std::string& found) const
{
    std::string irregular;
    found = FindSource(name, irregular);
    // Checked first, because "not found" would mislead someone whose name leads to a folder.
    if (found.empty() && !irregular.empty())
        FailAt(path, "'" + irregular + "' is " + KindOfPath(irregular) + "; a regular file is needed");
    if (found.empty() && IsAbsolutePath(name))
        FailAt(path, "the file '" + name + "' was not found");
    if (found.empty())
    {
        // Lists the folders that were tried, so the reader can see whether a --search option is
        // missing or wrong.
        std::string searched;
        for (const std::string& folder : m_Sources.searchFolders)
            searched += (searched.empty() ? "" : ", ") + folder;
        FailAt(path, "the file '" + name + "' was not found next to the description (" +
                         m_Sources.descriptionFolder + ") nor in " +
                         (searched.empty() ? std::string("a --search folder (none was given)")
                                           : "the --search folders (" + searched + ")") +
                         "; name the folder that holds it with --search FOLDER");
    }
    std::string bytes;
    if (!ReadWholeFile(bytes, found))
        FailAt(path, "the file '" + found + "' could not be read");
    return bytes;
}

// Absolute names are taken as they stand. For relative ones the description's own folder comes
// first, so a file there hides one of the same name in a search folder.
std::string ContentBuilder::FindSource(const std::string& source, std::string& irregular) const
{
    std::vector<std::string> candidates;
    if (IsAbsolutePath(source))
        candidates.push_back(source);
    else
    {
        candidates.push_back(JoinPath(m_Sources.descriptionFolder, source));
        for (const std::string& folder : m_Sources.searchFolders)
            candidates.push_back(JoinPath(folder, source));
    }
    for (const std::string& candidate : candidates)
    {
        if (IsRegularFile(candidate))
            return candidate;
        // Just remembered, and the search goes on: a folder called "wall.png" beside the
        // description does not hide a proper file of that name in a search folder.
        if (irregular.empty() && !KindOfPath(candidate).empty())
            irregular = candidate;
    }
    return std::string();
}

void ContentBuilder::LoadImage(const PlannedObject& planned, Texture2D& texture) const
{
    const std::string path = planned.declaredAt;
    const json& image = planned.image["image"];
    if (!image.is_string() || image.get<std::string>().empty())
        FailAt(path + ".image", "must be the name of a PNG or JPEG file");
    const std::string name = image.get<std::string>();
    std::string source;
    const std::string bytes = ReadSource(name, path + ".image", source);
    std::string error;
    // Decodes straight into the texture, in the format that suits the file. The steps below then
    // rebuild the texture in the wanted format.
    if (!DecodeImageIntoTexture(texture, bytes.data(), bytes.size(), error))
        FailAt(path + ".image", "the file '" + source + "' cannot be used: " + error);

    const json& format = planned.image["format"];
    const json& mipmaps = planned.image["mipmaps"];
    // Checked before get<int> is used on it, and limited to formats the blitter can write, since
    // the pixels are converted by blitting below.
    if (!format.is_null() && (!format.is_number_integer() || !IsBlittableTextureFormat(format.get<int>())))
        FailAt(path + ".format", "must be an uncompressed texture format: 1 to 8, 13 or 37");
    if (!mipmaps.is_boolean())
        FailAt(path + ".mipmaps", "must be true or false");
    // Without a described format the texture keeps the one the decoder chose.
    const TextureFormat target = format.is_null() ? texture.GetTextureFormat() : format.get<int>();
    ImageView decoded;
    texture.GetImageView(decoded, 0, 0);
    // The view points into the texture's own pixels, which InitTexture replaces, so they are
    // copied out first.
    Image copy(decoded.GetWidth(), decoded.GetHeight(), decoded.GetFormat());
    BlitImage(copy, decoded, kBlitModeCopy);
    ImageView level;
    // Memory is reserved for the final format, with mip levels if asked for, and the view is then
    // taken again because the old one is no longer valid.
    if (!texture.InitTexture(copy.GetWidth(), copy.GetHeight(), target, mipmaps.get<bool>() ? Texture2D::kMipMapFlag : 0,
                             1, 0) ||
        !texture.GetImageView(level, 0, 0))
        FailAt(path + ".image", "the file '" + source + "' is too large for a texture");
    // Converts from the decoded format to the texture's. The mip levels are worked out from this
    // level, so the rebuild has to follow.
    BlitImage(level, copy, kBlitModeCopy);
    texture.RebuildMipMap();
}

// Collects the described images first and the sheets of the typefaces that name this atlas second,
// packs them together and leaves their records for the component.
void ContentBuilder::PackToolkitAtlas(const PlannedObject& planned, Texture2D& texture)
{
    std::vector<ToolkitSprite> sprites;
    for (const json& described : planned.uiAtlas["sprites"])
    {
        ToolkitSprite sprite;
        sprite.name = described["name"].get<std::string>();
        sprite.jsonPath = described["jsonPath"].get<std::string>();
        std::string source;
        const std::string bytes = ReadSource(described["file"].get<std::string>(), sprite.jsonPath + ".file", source);
        std::string reason;
        if (!DecodeSprite(bytes, sprite, reason))
            FailAt(sprite.jsonPath + ".file",
                   "the image '" + source + "' of the sprite '" + sprite.name + "' cannot be used: " + reason);
        // The border is read before trimming, so TrimSprite sees the sprite together with its
        // border.
        for (size_t b = 0; b < 4; ++b)
            sprite.border[b] = described["border"][b].get<int>();
        if (described["trim"].get<bool>())
            TrimSprite(sprite);
        sprites.push_back(std::move(sprite));
    }
    const int component = planned.uiAtlas["component"].get<int>();
    const std::vector<PlannedObject>& objects = m_Plan.GetObjects();
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const json& typeface = objects[i].uiTypeface;
        // On an object without a typeface the value is null, for which contains gives false, so no
        // separate test is needed.
        if (!typeface.contains("atlas"))
            continue;
        // The atlas reference belongs to the typeface and not to this texture, so a path in it is
        // looked up in the typeface's level. SetFields restores the level afterwards.
        m_Level = objects[i].level;
        // Both sides are plan indices: the atlas component the typeface refers to and the one this
        // texture belongs to.
        if (ResolveDeclared(typeface["atlas"], objects[i].declaredAt + ".atlas") != component)
            continue;
        // A copy, because the cached sheet must keep its own name and path for other uses of the
        // typeface.
        ToolkitSprite sheet = BakeTypeface(i).sheet;
        sheet.name = typeface["atlasSpriteName"].get<std::string>();
        sheet.jsonPath = objects[i].declaredAt + ".atlasSpriteName";
        // Sprites of an atlas are told apart by name, so a typeface sheet may not take the name of
        // an image or of an earlier sheet.
        for (const ToolkitSprite& earlier : sprites)
            if (earlier.name == sheet.name)
                FailAt(sheet.jsonPath, "the atlas '" + planned.fields["m_Name"].get<std::string>() +
                                           "' already has a sprite named '" + sheet.name + "'");
        sprites.push_back(std::move(sheet));
    }
    json entries = json::array();
    // An atlas without sprites still gets a valid texture, one pixel of four zero bytes, and an
    // empty list of records.
    if (sprites.empty())
    {
        ToolkitSprite empty;
        empty.jsonPath = planned.declaredAt;
        empty.width = empty.height = 1;
        empty.rgba.assign(4, 0);
        FillTexture(texture, empty);
    }
    else
        entries = PackSprites(sprites, planned.uiAtlas["maxSize"].get<int>(), texture);
    // Waits here until AddToolkitFields runs for the component, so the texture has to be set
    // first. That holds when the component is a script object, as Build sets those after the
    // ordinary objects.
    m_ToolkitFields[size_t(component)]["sprites"] = entries;
}

// Whichever comes first, the texture, the atlas or the component, does the baking, and the others
// get the same result, so sheet and glyph set always match. References stay valid, as the map does
// not move its entries.
const GlyphSheet& ContentBuilder::BakeTypeface(size_t index)
{
    auto found = m_BakedTypefaces.find(index);
    if (found != m_BakedTypefaces.end())
        return found->second;
    const PlannedObject& planned = m_Plan.GetObjects()[index];
    const json& typeface = planned.uiTypeface;
    std::string source;
    const std::string bytes = ReadSource(typeface["font"].get<std::string>(), planned.declaredAt + ".font", source);
    GlyphSheet baked = BakeGlyphs(std::vector<char>(bytes.begin(), bytes.end()), typeface["size"].get<int>(),
                                  typeface["characters"].get<std::string>(), planned.declaredAt + ".characters");
    // The glyph set carries the sprite's name, since the glyphs of a typeface in an atlas lie in
    // that sprite and not in a texture of their own.
    if (typeface.contains("atlasSpriteName"))
        baked.glyphSet["atlasSpriteName"] = typeface["atlasSpriteName"];
    return m_BakedTypefaces.emplace(index, std::move(baked)).first->second;
}

// Computed values replace described ones of the same name. For an object that is no toolkit
// component both tests fail and the fields stay as they are.
void ContentBuilder::AddToolkitFields(size_t index, json& fields)
{
    if (m_Plan.GetObjects()[index].uiTypeface.contains("font"))
        fields["glyphData"] = BakeTypeface(index).glyphSet;
    auto found = m_ToolkitFields.find(index);
    if (found != m_ToolkitFields.end())
        fields.update(found->second);
}

namespace
{
float NumberAt(const json& value, const char* key, float fallback, const std::string& path)
{
    const json* found = value.contains(key) ? &value[key] : nullptr;
    // A missing key takes the fallback, but a key with a value that is not a number is a fault.
    if (!found)
        return fallback;
    if (!found->is_number())
        FailAt(path + "." + key, "must be a number");
    return found->get<float>();
}
}  // namespace

void ContentBuilder::MakeSprite(const PlannedObject& planned, Sprite& sprite) const
{
    const std::string path = planned.declaredAt + ".sprite";
    const json& described = planned.sprite;
    if (!described.is_object())
        FailAt(path, "must be an object with the keys texture, rect, pivot, pixelsToUnits, extrude, meshType");
    for (auto it = described.begin(); it != described.end(); ++it)
        if (it.key() != "texture" && it.key() != "rect" && it.key() != "pivot" && it.key() != "pixelsToUnits" &&
            it.key() != "extrude" && it.key() != "meshType")
            FailAt(path, "has no key '" + it.key() + "'; its keys are texture, rect, pivot, pixelsToUnits, extrude, "
                                                   "meshType");
    if (!described.contains("texture") || !described.contains("rect"))
        FailAt(path, "needs a texture and a rect");
    // Resolve checks the class and gives an ID; a null reference gives 0. The lookup and the cast
    // may both end in null, which the next test reports.
    Texture2D* texture = dynamic_cast<Texture2D*>(
        Object::IDToPointer(Resolve(described["texture"], "PPtr<Texture2D>", path + ".texture")));
    if (!texture || !texture->GetImageData())
        FailAt(path + ".texture", "must refer to a Texture2D of the description that keeps its pixels");
    const json& rectValue = described["rect"];
    if (!rectValue.is_object())
        FailAt(path + ".rect", "must be an object with the keys x, y, width, height");
    const Rectf rect(NumberAt(rectValue, "x", 0, path + ".rect"), NumberAt(rectValue, "y", 0, path + ".rect"),
                     NumberAt(rectValue, "width", 0, path + ".rect"), NumberAt(rectValue, "height", 0, path + ".rect"));
    // Touching the edge is allowed: in a 64 x 64 texture, x 32 with width 32 ends at 64 and
    // passes, while width 33 ends at 65 and fails. A missing width or height counts as 0 and is
    // refused here too.
    if (!(rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 && rect.GetXMax() <= texture->ImageWidth() &&
          rect.y + rect.height <= texture->ImageHeight()))
        FailAt(path + ".rect", FormatString("must be a non-empty rectangle inside the %dx%d texture",
                                            texture->ImageWidth(), texture->ImageHeight()));
    // Without a pivot both coordinates fall back to 0.5, the middle of the rectangle.
    const json pivotValue = described.value("pivot", json::object());
    const Vector2f pivot(NumberAt(pivotValue, "x", 0.5f, path + ".pivot"),
                         NumberAt(pivotValue, "y", 0.5f, path + ".pivot"));
    const float pixelsToUnits = NumberAt(described, "pixelsToUnits", 100.0f, path);
    // Written as a negation so that a value that does not compare at all is refused as well.
    if (!(pixelsToUnits > 0))
        FailAt(path + ".pixelsToUnits", "must be above 0");
    const json extrude = described.value("extrude", json(0));
    // The range is checked on the 64-bit value, so the unsigned conversion below cannot turn a
    // negative number into a huge one.
    if (!extrude.is_number_integer() || extrude.get<long long>() < 0 || extrude.get<long long>() > 32)
        FailAt(path + ".extrude", "must be a whole number of pixels from 0 to 32");
    const json meshType = described.value("meshType", json(Sprite::kMeshTypeTight));
    if (!meshType.is_number_integer() || (meshType.get<int>() != 0 && meshType.get<int>() != 1))
        FailAt(path + ".meshType", "must be 0 (the full rectangle) or 1 (a tight mesh)");
    sprite.Create(texture, rect, pivot, pixelsToUnits, extrude.get<uint32_t>(), meshType.get<int>());
}

// Runs first in Build, because the scripting runtime is started on the folder and loads its
// assemblies from there.
bool ContentBuilder::CopyAssemblies(BuildManifest& manifest)
{
    for (const PlannedAssembly& assembly : m_Plan.GetAssemblies())
    {
        std::string source;
        const std::string bytes = ReadSource(assembly.source, assembly.jsonPath + ".source", source);
        const std::string target = manifest.Claim("Managed/" + assembly.fileName);
        if (target.empty())
            return false;
        if (!WriteBytesToFile(bytes.data(), bytes.size(), target))
        {
            ErrorString("Could not copy '" + source + "' to '" + target + "'.");
            return false;
        }
    }
    return true;
}

bool ContentBuilder::CopyRawFiles(BuildManifest& manifest)
{
    for (const PlannedRawFile& file : m_Plan.GetRawFiles())
    {
        std::string bytes;
        // An entry takes its bytes from a source file or from a web archive of this build. The
        // archive's name stands in here, so that the error message below has something to show in
        // either case.
        std::string source = file.archive;
        if (!file.source.empty())
            bytes = ReadSource(file.source, file.jsonPath + ".file", source);
        // Looks the archive up by file name among those already made, which is why MakeWebArchives
        // has to run before this.
        for (const auto& archive : m_WebArchives)
            if (archive.first == file.archive)
                bytes.assign(archive.second.begin(), archive.second.end());
        const std::string target = manifest.Claim("Raw/" + file.path);
        if (target.empty())
            return false;
        if (!WriteBytesToFile(bytes.data(), bytes.size(), target))
        {
            ErrorString("Could not copy '" + source + "' to '" + target + "'.");
            return false;
        }
    }
    return true;
}

std::vector<std::string> ContentBuilder::ScriptAssemblyNames() const
{
    std::vector<std::string> names;
    for (const PlannedObject& planned : m_Plan.GetObjects())
    {
        // Read from the plan and not from the manager object, because the runtime is started with
        // these names before any object is made. Without a script manager the list is empty.
        if (planned.classID != MonoManager::kClassID || !planned.fields.contains("m_AssemblyNames"))
            continue;
        // A malformed list is reported when the script manager's fields are set.
        for (const json& name : planned.fields["m_AssemblyNames"])
            names.push_back(name.is_string() ? name.get<std::string>() : std::string());
    }
    return names;
}

// Turns each way a class can be unusable into a fault at the script object's place in the
// description. The tests go from a class of the wrong kind to one that was not found, and leave
// the rest to the engine's own wording.
void ContentBuilder::CheckScriptClass(size_t index, MonoScript* asset) const
{
    // A null reference, or an asset that is not loaded, leaves nothing to check.
    if (!asset)
        return;
    const PlannedObject& planned = m_Plan.GetObjects()[index];
    const std::string& at = planned.declaredAt;
    // A script object that names a game object is a component; without one it has to be a
    // free-standing asset. The two tests below refuse a class of the other kind.
    const bool component = planned.fields.contains("m_GameObject");
    if (asset->GetScriptType() == kScriptTypeMonoBehaviour && !component)
        FailAt(at, "the script class '" + asset->GetFullClassName() + "' is a component's and needs a game object");
    if (asset->GetScriptType() == kScriptTypeScriptableObject && component)
        FailAt(at, "the script class '" + asset->GetFullClassName() + "' is a script object's, which is no component");
    if (IsUsableScriptType(asset->GetScriptType()))
        return;
    if (asset->GetScriptType() == kScriptTypeClassNotFound || asset->GetScriptType() == kScriptTypeNotInitialized)
    {
        const std::string asName = *asset->GetName() ? std::string(" of the MonoScript '") + asset->GetName() + "'" : "";
        const std::string missing = "the script class '" + asset->GetFullClassName() + "'" + asName +
                                    " was not found in the assembly '" + asset->GetAssemblyName() + "'";
        std::vector<std::string> classes;
        // False means that the assembly itself is unknown, which calls for another remedy than a
        // misspelt class in a loaded one. In the second case the known classes are listed.
        if (!m_Scripting.ListScriptClasses(asset->GetAssemblyName(), classes))
            FailAt(at, missing + ": no assembly of that file name is loaded (the MonoManager's m_AssemblyNames list "
                                 "the files of \"managed\" it loads)");
        std::string list;
        for (const std::string& name : classes)
            list += (list.empty() ? "" : ", ") + name;
        FailAt(at, missing + (classes.empty() ? ", which has no script classes"
                                              : "; its script classes (m_Namespace and m_ClassName) are " + list));
    }
    std::string warning;
    GetScriptTypeWarning(warning, asset->GetScriptType(), asset->GetFullClassName());
    FailAt(at, warning);
}

// Works in three rounds: the assets find their classes, every script object gets its instance, and
// only then are fields set. Joining the last two would let a reference reach a script object that
// has no instance yet.
void ContentBuilder::SetScriptObjectFields(bool runsScripts)
{
    // Without the runtime the script assets stay without classes.
    for (Object* object : m_Objects)
        if (MonoScript* asset = CheckedObjectCast<MonoScript>(object); asset && runsScripts)
            asset->Rebuild();
    // Every script object gets its script, and so its instance, before any script field is set:
    // its stored fields follow from its class, and references between script objects need the
    // instances.
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        if (!IsScriptObject(i))
            continue;
        const PlannedObject& planned = m_Plan.GetObjects()[i];
        // A script object without m_Script gets no instance here and still has its fields set in
        // the last round.
        if (const json* script = planned.fields.contains("m_Script") ? &planned.fields["m_Script"] : nullptr)
        {
            m_Level = planned.level;
            const PPtr<MonoScript> asset(
                Resolve(*script, PPtr<MonoScript>::GetTypeString(), planned.fieldsPath + ".m_Script"));
            // Needs the rebuilt assets from the first round and must stay ahead of SetScript.
            CheckScriptClass(i, CheckedObjectCast<MonoScript>(Object::IDToPointer(asset.GetInstanceID())));
            static_cast<MonoBehaviour*>(m_Objects[i])->SetScript(asset);
        }
    }
    for (size_t i = 0; i < m_Objects.size(); ++i)
        if (IsScriptObject(i))
            SetFields(i);
}

bool ContentBuilder::Build(BuildManifest& manifest)
{
    const std::string& folder = manifest.GetFolder();
    // Ahead of everything else, since starting the runtime below needs the assemblies in the
    // folder.
    if (!CopyAssemblies(manifest))
        return false;
    bool hasScriptObjects = false;
    for (size_t i = 0; i < m_Plan.GetObjects().size(); ++i)
        hasScriptObjects = hasScriptObjects || IsScriptObject(i);
    // Without assemblies no script class can be found, which the script objects report.
    const bool runsScripts = hasScriptObjects && !m_Plan.GetAssemblies().empty();
    // Started before the objects are made, and only when there are both script objects and
    // assemblies, so a plain content build never starts the runtime.
    if (runsScripts && !m_Scripting.Start(folder, ScriptAssemblyNames()))
        return false;
    if (!CreateObjects())
        return false;
    // The description's own script manager took the manager slot when it was made.
    if (runsScripts)
        m_Scripting.TakeManagerSlot();
    // Script objects come last: their script assets and the objects they refer to are set first.
    for (size_t i = 0; i < m_Objects.size(); ++i)
        if (!IsScriptObject(i))
            SetFields(i);
    // A terrain's alphamap side is its textures' own, so every texture is complete first.
    for (size_t i = 0; i < m_Objects.size(); ++i)
        if (!m_Plan.GetObjects()[i].terrain.is_null())
            SetAlphamapResolution(m_Plan.GetObjects()[i], static_cast<TerrainData&>(*m_Objects[i]));
    // Sprites read their textures' pixels, so every texture is complete first.
    for (size_t i = 0; i < m_Objects.size(); ++i)
        if (!m_Plan.GetObjects()[i].sprite.is_null())
        {
            // The sprite's texture may be given by a path, which is looked up in the sprite's own
            // level. The passes below set the level for the same reason.
            m_Level = m_Plan.GetObjects()[i].level;
            MakeSprite(m_Plan.GetObjects()[i], static_cast<Sprite&>(*m_Objects[i]));
        }
    // Avatars are built over the transforms as their fields left them.
    for (size_t i = 0; i < m_Objects.size(); ++i)
        if (!m_Plan.GetObjects()[i].avatar.is_null())
        {
            m_Level = m_Plan.GetObjects()[i].level;
            BuildAvatarAsset(static_cast<Avatar&>(*m_Objects[i]), m_Plan.GetObjects()[i].avatar,
                             m_Plan.GetObjects()[i].declaredAt + ".avatar", *this);
        }
    // Humanoid clips are posed on their built avatars.
    for (size_t i = 0; i < m_Objects.size(); ++i)
        if (!m_Plan.GetObjects()[i].clip.is_null())
        {
            m_Level = m_Plan.GetObjects()[i].level;
            BuildHumanoidClip(static_cast<AnimationClip&>(*m_Objects[i]), m_Plan.GetObjects()[i].clip,
                              m_Plan.GetObjects()[i].declaredAt + ".clip", *this);
        }
    // Controllers take their clips complete.
    for (size_t i = 0; i < m_Objects.size(); ++i)
        if (!m_Plan.GetObjects()[i].controller.is_null())
        {
            m_Level = m_Plan.GetObjects()[i].level;
            BuildControllerAsset(static_cast<AnimatorController&>(*m_Objects[i]), m_Plan.GetObjects()[i].controller,
                                 m_Plan.GetObjects()[i].declaredAt + ".controller", *this);
        }
    // By now every ordinary object is complete, so script fields may refer to any of them, and
    // toolkit components find the records their atlas textures left.
    if (hasScriptObjects)
        SetScriptObjectFields(runsScripts);
    // The bake reads its level's meshes and transforms, so every one of them is complete first.
    BakeNavMeshes();
    // After all fields are set, so that the mapper's own read cannot remove the names.
    NameShaders();
    // The preload runs come from walking the references objects really hold, so every field must
    // have its final value, including those set by the passes above.
    FillBundles();
    if (!WriteFiles(manifest))
        return false;
    // Archives may contain files that were just written to the folder, so this has to follow
    // WriteFiles.
    MakeWebArchives(folder);
    return CopyRawFiles(manifest);
}

namespace
{
// The references an object's own transfer walks, in order, each once.
class DirectReferences : public GenerateIDFunctor
{
public:
    // Returns the ID it was given, so the walk leaves the object's references as they were and
    // only takes note of them.
    SInt32 GenerateInstanceID(SInt32 instanceID, int) override
    {
        if (instanceID != 0 && m_Seen.insert(instanceID).second)
            found.push_back(instanceID);
        return instanceID;
    }
    // A vector next to the set, because the set would lose the order in which the references were
    // met.
    std::vector<SInt32> found;

private:
    std::set<SInt32> m_Seen;
};
}  // namespace

AssetInfo ContentBuilder::BundleEntry(const PlannedBundle& bundle, const json& reference, const std::string& path,
                                      std::vector<PPtr<Object>>& table) const
{
    if (!reference.is_object() || !reference.contains("ref"))
        FailAt(path, "must be a reference {\"ref\": ID} to an asset of the bundle");
    // Called with m_Level at -1, so the reference is meant to be an ID.
    const int target = ResolveDeclared(reference, path);
    const PlannedObject& asset = m_Plan.GetObjects()[static_cast<size_t>(target)];
    // A bundle can list just what its own file holds, as the entry points at an object of that
    // file.
    if (asset.file != bundle.file)
        FailAt(path, "refers to '" + asset.id + "' of '" + asset.file + "', outside the bundle '" + bundle.file + "'");
    Object& object = *m_Objects[static_cast<size_t>(target)];
    DirectReferences references;
    PPtrRemapTransfer transfer(kNoTransferOptions, false);
    transfer.SetGenerateIDFunctor(&references);
    // Goes through the object's own transfer, so direct references are found, but not those that
    // the referenced objects hold in turn.
    object.RemapReferences(transfer);
    AssetInfo info;
    info.asset = PPtr<Object>(object.GetInstanceID());
    // The run starts where the shared table ends now. With 4 entries in the table and 3 references
    // inside the bundle, the asset gets index 4 and size 3.
    info.preloadIndex = static_cast<SInt32>(table.size());
    // Only what the bundle's own file holds is loaded with it.
    for (SInt32 instanceID : references.found)
        for (size_t i = 0; i < m_Objects.size(); ++i)
            if (m_Objects[i]->GetInstanceID() == instanceID && m_Plan.GetObjects()[i].file == bundle.file &&
                instanceID != object.GetInstanceID())
                table.push_back(PPtr<Object>(instanceID));
    // Valid only because nothing else appends to the table between the two reads of its size. An
    // asset without references inside the bundle gets a size of 0.
    info.preloadSize = static_cast<SInt32>(table.size()) - info.preloadIndex;
    return info;
}

void ContentBuilder::FillBundles()
{
    // Stays null when the description has no build settings; the class hashes below are then 0.
    const BuildSettings* settings = nullptr;
    for (size_t i = 0; i < m_Objects.size(); ++i)
        if (m_Plan.GetObjects()[i].classID == BuildSettings::kClassID)
            settings = static_cast<const BuildSettings*>(m_Objects[i]);
    for (const PlannedBundle& planned : m_Plan.GetBundles())
    {
        // References name bundle assets by ID; no game object path is meant.
        m_Level = -1;
        AssetBundle& bundle = static_cast<AssetBundle&>(*m_Objects[static_cast<size_t>(planned.bundleObject)]);
        // The bundle's own table, filled in place. Assets share it, each with its own run, so an
        // object that two assets refer to appears in both runs.
        std::vector<PPtr<Object>>& table = bundle.GetPreloadTable();
        for (const auto& [name, reference] : planned.names)
            bundle.AddAsset(name, BundleEntry(planned, reference, planned.jsonPath + ".names." + name, table));
        if (!planned.main.is_null())
            bundle.SetMainAsset(BundleEntry(planned, planned.main, planned.jsonPath + ".main", table));
        // A set, so each class of the file is recorded once however many objects use it, in
        // ascending order of ID.
        std::set<int> classIDs;
        for (size_t i = 0; i < m_Objects.size(); ++i)
        {
            if (m_Plan.GetObjects()[i].file != planned.file)
                continue;
            classIDs.insert(m_Plan.GetObjects()[i].classID);
            // Each script of the file is recorded with its names and property hash, as the class
            // ID alone is the same for all scripts.
            if (const MonoScript* script = dynamic_cast<const MonoScript*>(m_Objects[i]))
            {
                AssetBundleScriptInfo info;
                info.className = script->GetScriptClassName();
                info.nameSpace = script->GetNameSpace();
                info.assemblyName = script->GetAssemblyName();
                info.hash = script->GetPropertiesHash();
                bundle.GetScriptCompatibility().push_back(info);
            }
        }
        for (int classID : classIDs)
        {
            AssetBundleClassInfo info;
            info.first = classID;
            info.second = settings ? settings->GetRuntimeClassHash(classID) : 0;
            bundle.GetClassCompatibility().push_back(info);
        }
        bundle.SetRuntimeCompatibility(1);
    }
}

void ContentBuilder::MakeWebArchives(const std::string& folder)
{
    for (const PlannedArchive& planned : m_Plan.GetArchives())
    {
        WebArchiveLayout layout;
        layout.compressed = planned.compressed;
        layout.levelFileCounts = planned.levelFileCounts;
        layout.levelsNeeded = planned.levelsNeeded;
        for (const PlannedArchiveFile& file : planned.files)
        {
            std::string bytes;
            // A file comes from the folder just built or from a source beside the description;
            // only the latter goes through the search folders.
            if (!file.from.empty())
            {
                if (!ReadWholeFile(bytes, JoinPath(folder, file.from)))
                    FailAt(file.jsonPath + ".from", "the built file '" + file.from + "' could not be read");
            }
            else
            {
                std::string found;
                bytes = ReadSource(file.source, file.jsonPath + ".path", found);
            }
            layout.files.push_back(WebArchiveFile{file.name, std::vector<uint8_t>(bytes.begin(), bytes.end())});
        }
        std::vector<uint8_t> archive;
        std::string reason;
        // All files are held in memory until the archive is written as one block, which then waits
        // in m_WebArchives until the data folder is in place.
        if (!WriteWebArchive(layout, archive, reason))
            FailAt(planned.jsonPath, reason);
        m_WebArchives.emplace_back(planned.fileName, std::move(archive));
    }
}

// Each archive goes in under a temporary name and is renamed over the old one.
bool WriteWebArchives(const std::string& webFolder,
                      const std::vector<std::pair<std::string, std::vector<uint8_t>>>& archives)
{
    // Without archives the "Web" folder is not even made.
    if (archives.empty())
        return true;
    if (!IsDirectory(webFolder) && !CreateDirectoryRecursive(webFolder))
    {
        ErrorString("Could not create the folder '" + webFolder + "'.");
        return false;
    }
    for (const auto& archive : archives)
    {
        const std::string path = JoinPath(webFolder, archive.first);
        // In the same folder as the target, so the rename replaces the old archive in one step and
        // a reader never sees a half-written one.
        const std::string temporary = path + ".writing";
        if (!WriteBytesToFile(archive.second.data(), archive.second.size(), temporary) ||
            rename(temporary.c_str(), path.c_str()) != 0)
        {
            // Removes the partial file. Archives that were already renamed in this loop stay.
            DeleteFileOrDirectory(temporary);
            ErrorString("Could not write '" + path + "'.");
            return false;
        }
    }
    return true;
}

bool CheckSearchFolders(const ContentSources& sources)
{
    for (const std::string& folder : sources.searchFolders)
        if (!IsDirectory(folder))
        {
            ErrorString("The search folder '" + folder + "' given with --search does not exist.");
            return false;
        }
    return true;
}

// Whether inner is outer or lies inside it; both canonical.
bool IsSameOrInside(const std::filesystem::path& inner, const std::filesystem::path& outer)
{
    // Compares whole path parts and not characters, so "/a/bc" does not count as inside "/a/b",
    // while "/a/b/c" and "/a/b" itself do.
    auto innerPart = inner.begin();
    for (auto outerPart = outer.begin(); outerPart != outer.end(); ++outerPart, ++innerPart)
    {
        // A trailing separator gives an empty last part.
        if (outerPart->empty())
            break;
        // An inner path that ends first is a parent of the outer one and therefore not inside it.
        if (innerPart == inner.end() || *innerPart != *outerPart)
            return false;
    }
    return true;
}

// The destination is moved aside and deleted when the build is done: refused unless it is a new
// folder, an empty one or an earlier build's, and never the working folder, the folder of the
// description or one holding either.
bool CheckDestination(const std::string& given, const std::string& dataFolder, const ContentSources& sources)
{
    if (given.empty())
    {
        ErrorString("No destination folder was given: the path is empty.");
        return false;
    }
    // Siblings are named after the last part of the path, and a folder called "." or ".." could
    // not be renamed aside.
    const std::string last = GetFileNameFromPath(dataFolder);
    if (last == "." || last == "..")
    {
        ErrorString("The destination '" + given + "' must name a folder, not '.' or '..'.");
        return false;
    }
    std::error_code error;
    // A link would be moved aside itself, not the folder it leads to.
    if (std::filesystem::symlink_status(dataFolder, error).type() == std::filesystem::file_type::symlink)
    {
        ErrorString("The destination '" + given + "' is a symbolic link; give the folder it leads to. It is left as it is.");
        return false;
    }
    // The weak form is needed because the destination, or folders above it, may not exist yet.
    const std::filesystem::path destination = std::filesystem::weakly_canonical(dataFolder, error);
    // Unresolved, it would be an empty path, which every folder seems to lie inside.
    if (error)
    {
        ErrorString("The destination '" + given + "' cannot be resolved (" + error.message() + "); it is left as it is.");
        return false;
    }
    const std::filesystem::path working = std::filesystem::current_path(error);
    // The destination is the outer path here. With "/work/game" as the working folder, "/work" and
    // "/work/game" are refused and "/work/game/Data" is accepted.
    if (!error && IsSameOrInside(working, destination))
    {
        ErrorString("The destination '" + given + "' is the working folder or holds it; it is left as it is.");
        return false;
    }
    // The folder is empty when the description came as text without a file, and then there is
    // nothing to protect.
    if (!sources.descriptionFolder.empty() &&
        IsSameOrInside(std::filesystem::weakly_canonical(sources.descriptionFolder, error), destination))
    {
        ErrorString("The destination '" + given + "' holds the content description; it is left as it is.");
        return false;
    }
    // What an earlier build wrote is deleted; anything else keeps the folder as it is.
    if (IsDirectory(dataFolder) && !BuildManifest::FindUnlisted(dataFolder, {}).empty())
    {
        // Reached only when the folder holds something, as the search against an empty list found
        // an entry. A manifest must then account for all of it.
        std::vector<std::string> entries;
        std::string reason;
        if (!BuildManifest::Read(dataFolder, entries, reason))
        {
            ErrorString("The destination '" + given + "' holds what this tool did not build (" + reason +
                        "); it is left as it is (give a new or empty folder).");
            return false;
        }
        // The second search runs against the manifest's own list, so a single file that was added
        // by hand is enough to keep the whole folder.
        const std::string unlisted = BuildManifest::FindUnlisted(dataFolder, entries);
        if (!unlisted.empty())
        {
            ErrorString("The destination '" + given + "' holds '" + unlisted +
                        "', which this tool did not build; it is left as it is (give a new or empty folder).");
            return false;
        }
    }
    // What remains is a path that is no folder: nothing there is fine, while a file, a device or
    // the like is refused.
    if (!IsDirectory(dataFolder) && std::filesystem::symlink_status(dataFolder, error).type() !=
                                        std::filesystem::file_type::not_found)
    {
        ErrorString("The destination '" + given + "' exists and is no folder; it is left as it is.");
        return false;
    }
    return true;
}

// Deletes what the manifest of a folder a build moved aside or left lists, and the folder when
// nothing else is in it; false when it stays.
bool RemoveBuiltFolder(const std::string& folder)
{
    std::vector<std::string> entries;
    std::string reason;
    // A folder without a manifest is one a build made and then moved aside empty.
    BuildManifest::Read(folder, entries, reason);
    // Deletes by the list, so a file that someone added stays, and the folder with it.
    return BuildManifest::RemoveListed(folder, entries);
}

// The folders beside the destination that a killed build left ("Data.building-Ab12Cd"): only
// those carrying a manifest, and none that a running build holds.
void RemoveLeftovers(const std::string& dataFolder, const char* purpose)
{
    namespace fs = std::filesystem;
    const std::string prefix = GetFileNameFromPath(dataFolder) + "." + purpose + "-";
    const std::string parent = GetParentPath(dataFolder);
    std::error_code error;
    // Gathered first and deleted afterwards, so the parent folder does not change while it is
    // being walked.
    std::vector<std::string> leftovers;
    for (fs::directory_iterator it(parent.empty() ? "/" : parent, error), end; !error && it != end;
         it.increment(error))
    {
        const std::string name = it->path().filename().string();
        // For "Data.building-Ab12Cd" the prefix has 14 characters and the name 20, which leaves
        // exactly the six of MakeSiblingFolder. The type is read without following links, so a
        // link with a fitting name is left alone.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
            it->symlink_status(error).type() == fs::file_type::directory)
            leftovers.push_back(it->path().string());
    }
    for (const std::string& folder : leftovers)
    {
        std::vector<std::string> entries;
        std::string reason;
        // The name alone is no proof. A folder held by a running build, or one without a readable
        // manifest, is passed over.
        if (BuildManifest::IsInUse(folder) || !BuildManifest::Read(folder, entries, reason))
            continue;
        if (BuildManifest::RemoveListed(folder, entries))
            LogString("Removed '" + folder + "', left behind by a build that did not finish.");
        else
            WarningString("'" + folder + "' was left behind by a build that did not finish; it holds what this tool "
                          "did not build, so what remains is left as it is.");
    }
}

// Moves the built folder to the destination, replacing what was there.
bool MoveIntoPlace(const std::string& built, const std::string& dataFolder)
{
    // Stays empty when there was no old folder, which the steps below take as nothing to restore
    // and nothing to delete.
    std::string previous;
    if (IsDirectory(dataFolder))
    {
        // The new empty folder only reserves a unique name; rename may replace an empty directory,
        // so the old data takes its place.
        previous = MakeSiblingFolder(dataFolder, "previous");
        if (previous.empty() || rename(dataFolder.c_str(), previous.c_str()) != 0)
        {
            // The empty folder made to take it goes again.
            if (!previous.empty())
                DeleteFileOrDirectory(previous);
            ErrorString("Could not move the old '" + dataFolder + "' aside.");
            return false;
        }
    }
    // The old folder is still whole under its other name, so a failure here can be undone by
    // renaming it back.
    if (rename(built.c_str(), dataFolder.c_str()) != 0)
    {
        ErrorString("Could not move the built folder to '" + dataFolder + "'.");
        if (!previous.empty())
            rename(previous.c_str(), dataFolder.c_str());
        return false;
    }
    // Deleted only after the new folder is in place. A remainder that cannot be removed gives a
    // warning, and the build still counts as done.
    if (!previous.empty() && !RemoveBuiltFolder(previous))
        WarningString("The old '" + dataFolder + "' was kept as '" + previous +
                      "': it holds what this tool did not build.");
    return true;
}
}  // namespace

void RegisterContentClasses()
{
    // Nothing here awakens the script assets, the script manager or the script components: their
    // scripts run only to give script components their instances.
    RegisterScriptingClasses();
}

// Does nothing to the disk until the description parses and the destination is accepted. From then
// on it works in a sibling folder, and that folder is removed again if any step fails.
bool BuildContentFromText(const std::string& description, const ContentSources& sources,
                          const std::string& folder)
{
    // The folders beside it are named after it.
    std::string dataFolder = folder;
    // "out/Data//" becomes "out/Data", and a lone "/" stays. With the slash left on, the names for
    // the sibling folders would land inside the destination and not beside it.
    while (dataFolder.size() > 1 && dataFolder.back() == '/')
        dataFolder.pop_back();
    // The description's errors say which file they are in, as a compiler's do.
    const std::string in = sources.descriptionFile.empty() ? "" : sources.descriptionFile + ": ";
    // Errors then begin like "level.json: ", and with nothing when the text has no file.
    json parsed;
    try
    {
        parsed = ParseDescription(description);
    }
    catch (const DescriptionError& error)
    {
        ErrorString(in + error.Message());
        return false;
    }
    if (!CheckSearchFolders(sources) || !CheckDestination(folder, dataFolder, sources))
        return false;
    const std::string parent = GetParentPath(dataFolder);
    if (!parent.empty() && !IsDirectory(parent) && !CreateDirectoryRecursive(parent))
    {
        ErrorString("Could not create the folder '" + parent + "'.");
        return false;
    }
    // Clears unfinished folders of earlier builds before a new one is added; the folder of a build
    // that is still running is kept.
    RemoveLeftovers(dataFolder, "building");
    const std::string built = MakeSiblingFolder(dataFolder, "building");
    if (built.empty())
    {
        ErrorString("Could not create a folder beside '" + dataFolder + "' to build in.");
        return false;
    }
    bool done = false;
    BuildManifest manifest;
    try
    {
        // Goes into the parsed description before the plan is read, so the plan sees the defaults
        // as if they had been described.
        if (!sources.builtin.block.empty())
            AddBuiltinDefaults(parsed, sources.builtin);
        // Declared ahead of the builder, which refers to it and is therefore destroyed first.
        ContentPlan plan;
        plan.Read(parsed);
        ContentBuilder builder(plan, sources);
        // The builder is not run when the manifest cannot be started, because every file it writes
        // has to be claimed there.
        done = manifest.Start(built) && builder.Build(manifest);
        // An old build that a killed one moved aside goes once a new one takes its place.
        if (done)
            RemoveLeftovers(dataFolder, "previous");
        // Each step depends on done, so a failed build never reaches the destination, and the web
        // archives are written only after the data folder has been replaced.
        done = done && MoveIntoPlace(built, dataFolder);
        // Web archives live beside the data folder.
        done = done && WriteWebArchives(JoinPath(parent, "Web"), builder.GetWebArchives());
    }
    catch (const DescriptionError& error)
    {
        ErrorString(in + error.Message());
    }
    catch (const json::exception& error)
    {
        // Values that are read without a type check of their own, such as those taken directly
        // with get, end here when the description has another type in their place.
        ErrorString(in + "Invalid content description: " + error.what());
    }
    // Removes the unfinished folder. After a successful move nothing has that name any more, so a
    // failure to write the web archives leaves the new data folder where it is.
    if (!done)
        DeleteFileOrDirectory(built);
    return done;
}

// Takes the sources by value, as it fills in the description's folder and file without changing
// the caller's copy.
bool BuildContentFromFile(const std::string& descriptionPath, ContentSources sources, const std::string& dataFolder)
{
    // Reading a FIFO would wait for a writer, a device might never end.
    if (const std::string kind = KindOfPath(descriptionPath); !kind.empty())
    {
        ErrorString("The content description '" + descriptionPath + "' is " + kind + "; a regular file is needed.");
        return false;
    }
    std::string text;
    // A path with nothing there passes the test above, which gives no kind for it, and is reported
    // here as unreadable.
    if (!ReadWholeFile(text, descriptionPath))
    {
        ErrorString("Could not read the content description '" + descriptionPath + "'.");
        return false;
    }
    // Made absolute first, so a bare file name still yields a real folder to look for sources in.
    // The path used in messages stays as the user typed it.
    sources.descriptionFolder = GetParentPath(MakeAbsolutePath(descriptionPath));
    sources.descriptionFile = descriptionPath;
    return BuildContentFromText(text, sources, dataFolder);
}
