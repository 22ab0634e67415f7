#pragma once
// What a content description asks for, checked and laid out: every object with its file, path
// ID, class and fields (the description's, plus the links the tool owns: hierarchy, component
// lists, the build settings' levels, the script manager's scripts, the preload lists), and the
// managed assemblies to copy. Objects are referred to by ID: the description's own IDs, and "#N"
// for objects it declares without one.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

struct PlannedObject
{
    std::string file;      // the file's name as the player opens it ("mainData", "level0")
    int pathID = 0;        // explicit or assigned
    int classID = 0;
    std::string id;        // the description's ID, or "#N"
    std::string declaredAt;  // the JSON path of its declaration
    std::string fieldsPath;  // the JSON path its fields are named under
    nlohmann::json fields = nlohmann::json::object();
    int level = -1;        // the level whose files hold it; -1 for the built-in resources and bundles
    // A Texture2D made from an image file ("image", "format", "mipmaps"), a Sprite made from a
    // texture ("sprite"); null otherwise.
    nlohmann::json image;
    nlohmann::json sprite;
    // A dynamic font's TrueType or OpenType file and its size in pixels.
    std::string fontSource;
    int fontSize = 16;
    // An audio clip's sound file (WAV, Ogg Vorbis), its load mode and 3D flag.
    std::string audioSource;
    int audioLoadMode = 0;
    bool audio3D = false;
    // A Shader's source file in the shader language; a Material's shader, properties, keywords and
    // render queue (null otherwise).
    std::string shaderSource;
    nlohmann::json material;
    // A SubstanceArchive's kit package file; a ProceduralMaterial's "procedural" object.
    std::string packageSource;
    nlohmann::json procedural;
    // An animation clip's curves and events ("clip"); null otherwise.
    nlohmann::json clip;
    // An avatar's rig, built from a level's transforms ("avatar"); null otherwise.
    nlohmann::json avatar;
    // An animator controller's parameters and layers ("controller"); null otherwise.
    nlohmann::json controller;
    // A TerrainData's heights: {"heightmap": grey PNG file, "size": [x, y, z]}; null otherwise.
    nlohmann::json terrain;
    // A NavMesh's "bake" (NavMeshContent.h); null otherwise.
    nlohmann::json navMeshBake;
    // A TextAsset's text file ("text").
    std::string textSource;
    // A toolkit atlas's texture: {"sprites", "maxSize", "component"}; a toolkit typeface's
    // component: {"font", "size", "characters", "atlas", "atlasSpriteName", "sheet"} for a bitmap
    // face ("sheet" the index of its own texture, -1 in an atlas); null otherwise.
    nlohmann::json uiAtlas;
    nlohmann::json uiTypeface;
};

struct PlannedFile
{
    std::string name;      // as the persistent manager and the player name it
    std::string fileName;  // inside the data folder
};

struct PlannedAssembly
{
    std::string fileName;  // inside "Managed"
    std::string source;
    std::string jsonPath;
};

// A web archive written beside the data folder (in "Web"): files in payload order, each either a
// file this build makes ("from") or a source file ("path"), and its levels as groups of them.
struct PlannedArchiveFile
{
    std::string name;      // in the archive's directory
    std::string from;      // a built file's name in the data folder, or empty
    std::string source;    // a source file, or empty
    std::string jsonPath;
};

struct PlannedArchive
{
    std::string fileName;  // inside "Web"
    bool compressed = true;
    std::vector<PlannedArchiveFile> files;
    std::vector<size_t> levelFileCounts;
    uint32_t levelsNeeded = 1;
    std::string jsonPath;
};

// A file of the streaming assets ("Raw" in the data folder): a source file, or the bytes of one of
// the description's web archives.
struct PlannedRawFile
{
    std::string path;     // inside "Raw", folders joined by "/"
    std::string source;   // a source file, or empty
    std::string archive;  // an archive's file name, or empty
    std::string jsonPath;
};

// An asset bundle's file: its catalogue object, whose runs and compatibility records the builder
// fills once every object is made, and what the catalogue names.
struct PlannedBundle
{
    std::string file;
    std::string jsonPath;
    int bundleObject = -1;
    std::vector<std::pair<std::string, nlohmann::json>> names;  // as described, in order
    nlohmann::json main;  // null without one
};

class ContentPlan
{
public:
    static const char* const kBuiltinFileName;

    // Throws DescriptionError.
    void Read(const nlohmann::json& description);

    const std::vector<PlannedFile>& GetFiles() const { return m_Files; }
    const std::vector<PlannedObject>& GetObjects() const { return m_Objects; }
    const std::vector<PlannedAssembly>& GetAssemblies() const { return m_Assemblies; }
    const std::vector<PlannedArchive>& GetArchives() const { return m_Archives; }
    const std::vector<PlannedBundle>& GetBundles() const { return m_Bundles; }
    const std::vector<PlannedRawFile>& GetRawFiles() const { return m_RawFiles; }
    // -1 when no object has the ID.
    int FindById(const std::string& id) const;
    // The game object at a slash-separated path of names from the level's roots; -1 when none.
    int FindGameObject(int level, const std::string& path) const;
    // The first component of the game object whose class derives from the class; -1 when none.
    int FindComponent(int gameObject, int classID) const;

private:
    int Add(PlannedObject object, const nlohmann::json& declaration);
    void ReadManagers(const nlohmann::json& managers, const std::string& path);
    void ReadNetworkPrefabs(const nlohmann::json& prefabs, const std::string& path);
    void ReadLevel(const nlohmann::json& level, int index, const std::string& path);
    static nlohmann::json GameObjectFields(const nlohmann::json& object, const std::string& path);
    // The game object's transform, its first component.
    int ReadTransform(const nlohmann::json& object, int gameObject, int parentTransform, const std::string& path);
    int ReadGameObject(const nlohmann::json& object, const std::string& file, int level, const std::string& parentPath,
                       int parentTransform, const std::string& path);
    void ReadComponents(const nlohmann::json& object, int gameObject, const std::string& file, int level,
                        const std::string& path, nlohmann::json& componentList);
    int ReadObject(const nlohmann::json& object, const std::string& file, int level, const std::string& path);
    // An entry of a file's assets: an object by class, a game object hierarchy, a toolkit atlas or
    // typeface.
    void ReadAsset(const nlohmann::json& entry, const std::string& file, int level, const std::string& path);
    // The game object holding a toolkit asset's script component, which takes the entry's id.
    int AddToolkitObject(const nlohmann::json& entry, const char* kind, const std::string& file, int level,
                         const std::string& path, nlohmann::json fields);
    // A texture and a material of the shader showing it, named after the toolkit asset: their indices.
    std::pair<int, int> AddToolkitSheet(const nlohmann::json& entry, const std::string& file, int level,
                                        const std::string& path, const std::string& name);
    void ReadUIAtlas(const nlohmann::json& entry, const std::string& file, int level, const std::string& path);
    void ReadUITypeface(const nlohmann::json& entry, const std::string& file, int level, const std::string& path);
    void ReadAudio(const nlohmann::json& object, const std::string& path, PlannedObject& planned);
    void ReadShader(const nlohmann::json& object, const std::string& path, PlannedObject& planned);
    void ReadMaterial(const nlohmann::json& object, const std::string& path, PlannedObject& planned);
    void ReadPackage(const nlohmann::json& object, const std::string& path, PlannedObject& planned);
    void ReadFont(const nlohmann::json& object, const std::string& path, PlannedObject& planned);
    void ReadClip(const nlohmann::json& object, const std::string& path, PlannedObject& planned);
    void ReadAvatar(const nlohmann::json& object, const std::string& path, PlannedObject& planned);
    void ReadController(const nlohmann::json& object, const std::string& path, PlannedObject& planned);
    void ReadPreloadData(const nlohmann::json* preload, int preloadData, size_t firstAsset, const std::string& path);
    void ReadAssemblies(const nlohmann::json& managed, const std::string& path);
    void ReadArchives(const nlohmann::json& archives, const std::string& path);
    void ReadBundles(const nlohmann::json& bundles, const std::string& path);
    void ReadRawFiles(const nlohmann::json& raw, const std::string& path);
    void ReadArchiveLevels(const nlohmann::json& levels, const std::string& path, PlannedArchive& archive);
    void FillScriptManager();
    void AssignPathIDs();

    std::vector<PlannedFile> m_Files;
    std::vector<PlannedObject> m_Objects;
    std::vector<PlannedAssembly> m_Assemblies;
    std::vector<PlannedArchive> m_Archives;
    std::vector<PlannedBundle> m_Bundles;
    std::vector<PlannedRawFile> m_RawFiles;
    std::map<std::string, int> m_ById;
    std::map<std::pair<int, std::string>, int> m_GameObjectsByPath;
    std::map<int, std::vector<int>> m_ComponentsOf;
    std::vector<std::string> m_SceneNames;
    // The JSON path and the file name of each preload entry that names a file.
    std::vector<std::pair<std::string, std::string>> m_PreloadedFiles;
    // Set while an asset hierarchy is read: its game objects are found by ID, not by path.
    bool m_ReadingAssetHierarchy = false;
    int m_ScriptManager = -1;
    int m_BuildSettings = -1;
};
