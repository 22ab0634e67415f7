/*
 * Turns the parsed JSON description into a flat plan: lists of files, objects, assemblies,
 * archives, raw files and bundles, with mistakes reported through FailAt under the JSON path at
 * fault. Read drives it: the managers come first, then the levels, built-in assets and bundles,
 * each handing its entries to the reader for their kind, which ends in Add. Objects are known by
 * their index in m_Objects and point at one another in their fields as {"ref": ID}, so Add gives
 * each one an ID even when the description does not. Steps that need the whole list, such as the
 * script list and the free path IDs, run after the objects are read. The checks rely on FailAt not
 * returning, since the lines after them use the value as already valid.
 */
#include "Tools/Content/ContentPlan.h"

#include <algorithm>
#include <climits>
#include <set>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Utilities/MurmurHash.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tools/Content/DescriptionError.h"
#include "Tools/Content/MeshContent.h"
#include "Tools/Content/TerrainContent.h"

using nlohmann::json;

// Objects of the built-in resource file carry this string as their file, and FillScriptManager
// compares against it, so both sides must use this constant.
const char* const ContentPlan::kBuiltinFileName = "Library/orvun default resources";

namespace
{
// Each level of a hierarchy is read by one more nested call: far below what the stack holds, and
// the path of the object at fault still fits in one log message.
const size_t kMaxHierarchyDepth = 500;

// A reference in the form the description itself uses, so references made by the tool and
// references written by hand can be treated alike.
json Ref(const std::string& id)
{
    // The inner pair starts with a string, so the JSON library builds the object {"ref": id} from
    // it and not an array.
    return json{{"ref", id}};
}

// Lists the allowed keys in error messages: {"class", "id"} becomes "class, id", and an empty list
// an empty text.
std::string Join(const std::vector<const char*>& names)
{
    std::string text;
    for (const char* name : names)
        text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

// The subject ("a Mesh") names what the object is where its place does not say it.
void CheckKeys(const json& value, const std::string& path, const std::vector<const char*>& allowed,
               const std::string& subject = std::string())
{
    // This has to come before the loop: the iterator's key() throws the library's own exception on
    // anything but an object, and that would carry no JSON path.
    if (!value.is_object())
        FailAt(path, "must be an object with the keys " + Join(allowed));
    for (auto it = value.begin(); it != value.end(); ++it)
    {
        bool known = false;
        for (const char* name : allowed)
            known = known || it.key() == name;
        // With the subject "a Mesh" the message reads "a Mesh has no key 'x'; its keys are ...";
        // without one it starts at "has no key", after the path.
        if (!known)
            FailAt(path, (subject.empty() ? "" : subject + " ") + "has no key '" + it.key() + "'; its keys are " +
                             Join(allowed));
    }
}

// Null when the key is absent, and also when the value is not an object, as the library's find
// then returns end(). A key whose value is null is found, and the result then points at a JSON
// null. The pointer leads into the given value, so it holds only while that value lives and is not
// changed.
const json* Find(const json& value, const char* key)
{
    auto found = value.find(key);
    return found == value.end() ? nullptr : &*found;
}

// Hands back the same array, so a check can stand inside an expression; the reference lives as
// long as the argument does.
const json& RequireArray(const json& value, const std::string& path)
{
    if (!value.is_array())
        FailAt(path, "must be an array");
    return value;
}

// Takes no numbers or booleans as text: 5 under a string key is a fault, not "5".
std::string RequireString(const json& value, const std::string& path)
{
    if (!value.is_string())
        FailAt(path, "must be a string");
    return value.get<std::string>();
}

// Builds the path of an array element for messages: ("levels", 2) gives "levels[2]". Nested
// readers extend the result further.
std::string Index(const std::string& path, size_t index)
{
    return path + "[" + std::to_string(index) + "]";
}

// "a Mesh", "an AudioClip".
std::string ClassSubject(int classID)
{
    const std::string name = ClassRegistry::ClassIdToName(classID);
    // The search must hit at position 0: "AudioClip" does and gets "an", while "TextAsset" has its
    // A at position 4 and gets "a".
    return (name.find_first_of("AEIOU") == 0 ? "an " : "a ") + name;
}

// A class can be registered by name and still have no factory. Objects are made through the
// factory, so such a class can be named but not written.
bool CanWrite(int classID)
{
    const ClassRecord* record = ClassRegistry::FindClass(classID);
    return record && record->factory;
}

// Resolves the "class" of an entry to an ID that exists and can be written, so callers need not
// check either again.
int ClassOf(const json& object, const std::string& path)
{
    // An entry that is not an object ends here too, as Find returns null for it, and is reported
    // as having no "class".
    const json* name = Find(object, "class");
    if (!name)
        FailAt(path, "needs a \"class\"");
    const std::string className = RequireString(*name, path + ".class");
    const int classID = ClassRegistry::ClassNameToId(className);
    if (classID < 0)
        FailAt(path + ".class", "no class is named '" + className + "'");
    if (!CanWrite(classID))
        FailAt(path + ".class", "the class '" + className + "' cannot be written: this build has no native class for it");
    return classID;
}

// An object of the class declared at the path, in the file of the level.
PlannedObject PlannedAt(int classID, const std::string& file, int level, const std::string& path,
                        const std::string& fieldsPath)
{
    // Leaves the ID and the path ID alone: Add takes them from the declaration, and AssignPathIDs
    // numbers what is still without a path ID.
    PlannedObject planned;
    planned.file = file;
    planned.classID = classID;
    planned.level = level;
    planned.declaredAt = path;
    planned.fieldsPath = fieldsPath;
    return planned;
}

// The description's fields; the keys the tool sets itself may not be among them.
json FieldsOf(const json& object, const std::string& path, std::initializer_list<const char*> owned,
              const char* owner)
{
    // Returns a copy, so callers can add their own fields without touching the description.
    // Several readers call this only for its check of the owned names and drop the result;
    // ReadObject fetches the fields themselves later.
    const json* fields = Find(object, "fields");
    if (!fields)
        return json::object();
    if (!fields->is_object())
        FailAt(path + ".fields", "must be an object of stored field names and values");
    // The tool writes these fields from another key, so a value given here would clash with it.
    // The owner ends up in the message: "is set by the image file and cannot be given".
    for (const char* name : owned)
        if (fields->contains(name))
            FailAt(path + ".fields." + name, std::string("is set by ") + owner + " and cannot be given");
    return *fields;
}
}  // namespace

// Appends the object to the plan and returns its index, which stays valid because objects are only
// ever appended here. The declaration is the JSON that may hold "id" and "pathID"; callers pass an
// empty object where neither may be given.
int ContentPlan::Add(PlannedObject object, const json& declaration)
{
    const int index = static_cast<int>(m_Objects.size());
    // A reference into the parameter, so it must not be used after the object is moved into the
    // list below.
    const std::string& path = object.declaredAt;
    if (const json* pathID = Find(declaration, "pathID"))
    {
        // The range is tested on the wide integer before the value is read as int: 4294967297 read
        // straight into an int would be cut to 1 and pass.
        if (!pathID->is_number_integer() || pathID->get<long long>() < 1 || pathID->get<long long>() > INT_MAX)
            FailAt(path + ".pathID", "must be an integer from 1 to " + std::to_string(INT_MAX));
        object.pathID = pathID->get<int>();
    }
    if (const json* id = Find(declaration, "id"))
    {
        object.id = RequireString(*id, path + ".id");
        // Names starting with '#' are kept for the generated IDs, so a declared ID can never meet
        // one of those.
        if (object.id.empty() || object.id[0] == '#')
            FailAt(path + ".id", "must be a non-empty name that does not start with '#'");
        // IDs share one name space across the files of the plan, so the same ID in two levels is a
        // fault as well.
        if (m_ById.count(object.id))
            FailAt(path + ".id", "the ID '" + object.id + "' is declared twice");
    }
    else
        object.id = "#" + std::to_string(index);
    // Generated IDs such as "#12" are entered too, which is what lets Ref point at objects the
    // description left unnamed. They hold the object's index and so do not repeat.
    m_ById[object.id] = index;
    // Growing the list can move its elements. References and pointers to planned objects do not
    // survive a call of Add, so the readers keep indexes and look the object up again each time.
    m_Objects.push_back(std::move(object));
    return index;
}

// The index of the object with this ID, declared or generated, or -1 when there is none.
int ContentPlan::FindById(const std::string& id) const
{
    auto found = m_ById.find(id);
    return found == m_ById.end() ? -1 : found->second;
}

// Looks up a scene path such as "Root/Arm" within one level. The result is -1 for an unknown path
// and -2 for a path that several game objects share, so callers can tell the two faults apart and
// must test for any negative value.
int ContentPlan::FindGameObject(int level, const std::string& path) const
{
    auto found = m_GameObjectsByPath.find(std::make_pair(level, path));
    return found == m_GameObjectsByPath.end() ? -1 : found->second;
}

// Finds the first component of the class or of a class derived from it, in the order the
// components were added. The Transform is added first, so asking for a common base class of all
// components yields the Transform.
int ContentPlan::FindComponent(int gameObject, int classID) const
{
    auto found = m_ComponentsOf.find(gameObject);
    if (found == m_ComponentsOf.end())
        return -1;
    for (int component : found->second)
        if (ClassRegistry::IsDerivedFrom(m_Objects[component].classID, classID))
            return component;
    return -1;
}

// Works in two passes: the first checks what the description gives, the second walks the engine's
// table of managers and plans those that can be made. Faulty entries are therefore reported before
// any manager is planned.
void ContentPlan::ReadManagers(const json& managers, const std::string& path)
{
    if (!managers.is_object())
        FailAt(path, "must be an object of global manager class names and their fields");
    for (auto it = managers.begin(); it != managers.end(); ++it)
    {
        const std::string entryPath = path + "." + it.key();
        const int classID = ClassRegistry::ClassNameToId(it.key());
        // The negative ID of an unknown name is caught first, so the class test only sees real
        // IDs.
        if (classID < 0 || !ClassRegistry::IsDerivedFrom(classID, GlobalGameManager::kClassID))
            FailAt(entryPath, "'" + it.key() + "' is not a global manager class");
        if (!CanWrite(classID))
            FailAt(entryPath, "the class '" + it.key() + "' cannot be written: this build has no native class for it");
        if (!it.value().is_object())
            FailAt(entryPath, "must be an object of stored field names and values");
    }
    // Read writes the level list into this field once the levels are known and would silently
    // replace a given value.
    if (const json* build = Find(managers, "BuildSettings"); build && build->contains("levels"))
        FailAt(path + ".BuildSettings.levels", "is set from the level list and cannot be given");
    // FillScriptManager replaces this list at the end in the same way.
    if (const json* scripts = Find(managers, "MonoManager"); scripts && scripts->contains("m_Scripts"))
        FailAt(path + ".MonoManager.m_Scripts", "is set from the scripts the description declares and cannot be given");

    // Every global manager this build can make is stored, with its defaults unless described.
    const GameManagerTable& table = GetGameManagerTable();
    // Going by the table and not by the description keeps the managers' order, and with it the
    // path IDs given out later, independent of the order in which the description lists them.
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        const int classID = table.classIDs[slot];
        // A slot may have no class, or one without a factory; neither is planned, and neither is a
        // fault.
        if (classID < 0 || !CanWrite(classID))
            continue;
        const char* name = ClassRegistry::ClassIdToName(classID);
        PlannedObject manager;
        manager.file = "mainData";
        manager.classID = classID;
        manager.level = 0;
        manager.declaredAt = path + "." + name;
        manager.fieldsPath = manager.declaredAt;
        if (const json* fields = Find(managers, name))
            manager.fields = *fields;
        // The empty declaration means a manager gets a generated ID and a free path ID; a key
        // named "id" among its values would be an ordinary field.
        const int index = Add(std::move(manager), json::object());
        // Both managers are filled in later, when the levels and scripts are known. Either may be
        // missing from a build, so the users of these indexes test for a negative value first.
        if (classID == BuildSettings::kClassID)
            m_BuildSettings = index;
        else if (classID == MonoManager::kClassID)
            m_ScriptManager = index;
    }
}

// An audio clip names its sound file; the tool stores the file's bytes as the clip's data.
void ContentPlan::ReadAudio(const json& object, const std::string& path, PlannedObject& planned)
{
    // Runs before ReadObject's common part and fills only the audio members; the fields, file and
    // place are added there.
    CheckKeys(object, path, {"class", "id", "pathID", "fields", "audio", "loadMode", "3D"},
              ClassSubject(planned.classID));
    // The clip's data comes from this file alone, as the stored data fields are refused below, so
    // it cannot be left out.
    const json* audio = Find(object, "audio");
    if (!audio)
        FailAt(path, "an AudioClip needs \"audio\": the WAV or Ogg Vorbis file it plays");
    planned.audioSource = RequireString(*audio, path + ".audio");
    if (const json* mode = Find(object, "loadMode"))
    {
        if (!mode->is_number_integer() || mode->get<long long>() < 0 || mode->get<long long>() > 2)
            FailAt(path + ".loadMode",
                   "must be 0 (decoded at load), 1 (kept compressed) or 2 (streamed from the companion file)");
        planned.audioLoadMode = mode->get<int>();
    }
    if (const json* is3D = Find(object, "3D"))
    {
        if (!is3D->is_boolean())
            FailAt(path + ".3D", "must be true or false");
        planned.audio3D = is3D->get<bool>();
    }
    // A "fields" value that is not an object passes this test; ReadObject's own FieldsOf call
    // reports it afterwards.
    for (const char* owned : {"m_Format", "m_Type", "m_3D", "m_Stream", "m_AudioData"})
        if (const json* fields = Find(object, "fields"); fields && fields->is_object() && fields->contains(owned))
            FailAt(path + ".fields." + owned, "is set from the \"audio\" file and cannot be given");
}

// A font names its font file; the tool makes it a dynamic font holding the file's bytes.
void ContentPlan::ReadFont(const json& object, const std::string& path, PlannedObject& planned)
{
    // A font can be described in two ways: by a font file, from which the tool sets the font
    // fields, or by its stored fields alone.
    CheckKeys(object, path, {"class", "id", "pathID", "fields", "font", "fontSize"}, ClassSubject(planned.classID));
    const json* font = Find(object, "font");
    if (!font)
    {
        // A size without a file would have no effect, so it is refused and not ignored.
        if (Find(object, "fontSize"))
            FailAt(path + ".fontSize", "is given only with \"font\"");
        // Without a font file none of the stored fields belong to the tool, so the check of owned
        // names below is skipped and all of them may be given.
        return;
    }
    planned.fontSource = RequireString(*font, path + ".font");
    if (const json* size = Find(object, "fontSize"))
    {
        if (!size->is_number_integer() || size->get<long long>() < 1 || size->get<long long>() > 500)
            FailAt(path + ".fontSize", "must be a size in pixels from 1 to 500");
        planned.fontSize = size->get<int>();
    }
    for (const char* owned : {"m_ConvertCase", "m_FontData", "m_FontNames", "m_FontSize", "m_Ascent", "m_LineSpacing"})
        if (const json* fields = Find(object, "fields"); fields && fields->is_object() && fields->contains(owned))
            FailAt(path + ".fields." + owned, "is set from the \"font\" file and cannot be given");
}

// A clip describes its curves and events; the tool builds them through the clip's own lists.
void ContentPlan::ReadClip(const json& object, const std::string& path, PlannedObject& planned)
{
    // "clip" may be left out, and its JSON is stored here as given, without a look at what it
    // holds.
    CheckKeys(object, path, {"class", "id", "pathID", "fields", "clip"}, ClassSubject(planned.classID));
    if (const json* clip = Find(object, "clip"))
        planned.clip = *clip;
    // Called for its check only. It applies even without "clip": curves and events have that one
    // way in.
    FieldsOf(object, path,
             {"m_SampleRate", "m_WrapMode", "m_Compressed", "m_RotationCurves", "m_CompressedRotationCurves",
              "m_PositionCurves", "m_ScaleCurves", "m_FloatCurves", "m_PPtrCurves", "m_Events"},
             "\"clip\"");
}

// An avatar describes its rig, which the tool builds from the transforms and stores as its constant.
void ContentPlan::ReadAvatar(const json& object, const std::string& path, PlannedObject& planned)
{
    // Like a clip, the rig description is kept as given and may be absent.
    CheckKeys(object, path, {"class", "id", "pathID", "fields", "avatar"}, ClassSubject(planned.classID));
    if (const json* avatar = Find(object, "avatar"))
        planned.avatar = *avatar;
    // The owned fields are refused whether or not "avatar" is present.
    FieldsOf(object, path, {"m_AvatarSize", "m_Avatar", "m_TOS"}, "\"avatar\"");
}

// A controller describes its state machines, which the tool lays out as its constant.
void ContentPlan::ReadController(const json& object, const std::string& path, PlannedObject& planned)
{
    CheckKeys(object, path, {"class", "id", "pathID", "fields", "controller"}, ClassSubject(planned.classID));
    const json* controller = Find(object, "controller");
    // Here the key decides more than for an avatar: without "controller" the method returns before
    // the check below, and the stored constant may be given through "fields".
    if (!controller)
        return;
    planned.controller = *controller;
    FieldsOf(object, path, {"m_ControllerSize", "m_Controller", "m_TOS", "m_AnimationClips"}, "\"controller\"");
}

// A shader names its source file, which the tool checks and stores as the shader's text.
void ContentPlan::ReadShader(const json& object, const std::string& path, PlannedObject& planned)
{
    // Keeps only the name of the source file; the file is not opened while the description is
    // read.
    CheckKeys(object, path, {"class", "id", "pathID", "fields", "source"}, ClassSubject(planned.classID));
    const json* source = Find(object, "source");
    if (!source)
        FailAt(path, "a Shader needs \"source\": the file of its text in the shader language");
    planned.shaderSource = RequireString(*source, path + ".source");
    // The shader's text is stored in m_Script, so a given value would compete with the source
    // file.
    FieldsOf(object, path, {"m_Script"}, "the \"source\" file");
}

// A material's values are given by property name and sorted by the types its shader declares.
void ContentPlan::ReadMaterial(const json& object, const std::string& path, PlannedObject& planned)
{
    // Both material classes share this reader. A procedural one needs all that a plain one needs
    // and its "procedural" block as well.
    const bool procedural = planned.classID == ClassID::ProceduralMaterial;
    std::vector<const char*> keys{"class", "id", "pathID", "fields", "shader", "properties", "keywords", "renderQueue"};
    if (procedural)
        keys.push_back("procedural");
    CheckKeys(object, path, keys, ClassSubject(planned.classID));
    const json* shader = Find(object, "shader");
    if (!shader)
        FailAt(path, std::string("a ") + ClassRegistry::ClassIdToName(planned.classID) +
                         " needs \"shader\": a reference to a Shader of the description");
    // Gathers the material's own keys in one JSON object, starting as {"shader": ...}, apart from
    // the stored fields.
    planned.material = {{"shader", *shader}};
    // Only keys that are present are copied, so a later step can tell a missing "renderQueue" from
    // a given one.
    for (const char* key : {"properties", "keywords", "renderQueue"})
        if (const json* value = Find(object, key))
            planned.material[key] = *value;
    // These stored fields follow from the four keys. The check runs for both material classes,
    // before the procedural part.
    FieldsOf(object, path, {"m_Shader", "m_ShaderKeywords", "m_CustomRenderQueue", "m_SavedProperties"},
             "\"shader\", \"properties\", \"keywords\" and \"renderQueue\"");
    if (!procedural)
        return;
    const json* description = Find(object, "procedural");
    if (!description)
        FailAt(path, "a ProceduralMaterial needs \"procedural\": its package, prototype and outputs");
    planned.procedural = *description;
    // A second check on the same "fields": a procedural material may set neither the plain
    // material's owned names nor these.
    FieldsOf(object, path, {"m_SubstancePackage", "m_PrototypeName", "m_Textures", "m_Inputs", "m_Hash"},
             "\"procedural\"");
}

// A package names the file of its kit description, which the tool checks and stores.
void ContentPlan::ReadPackage(const json& object, const std::string& path, PlannedObject& planned)
{
    // Keeps the package's file name; the bytes that fill m_PackageData are not read at this stage.
    CheckKeys(object, path, {"class", "id", "pathID", "fields", "package"}, ClassSubject(planned.classID));
    const json* package = Find(object, "package");
    if (!package)
        FailAt(path, "a SubstanceArchive needs \"package\": the file of its procedural kit package");
    planned.packageSource = RequireString(*package, path + ".package");
    FieldsOf(object, path, {"m_PackageData"}, "the \"package\" file");
}

namespace
{
// The keys of an asset or level object of a class without keys of its own beside "fields".
void CheckObjectKeys(const json& object, const std::string& path, int classID)
{
    const char* name = ClassRegistry::ClassIdToName(classID);
    // These three checks come before the general one to give a clearer message: "image" on a Mesh
    // is answered with the class it belongs to, not just with a list of keys.
    if (object.is_object() && object.contains("image") && classID != ClassID::Texture2D)
        FailAt(path + ".image", std::string("only a Texture2D is made from an image file, not a ") + name);
    if (object.is_object() && object.contains("sprite") && classID != ClassID::Sprite)
        FailAt(path + ".sprite", std::string("only a Sprite is made from a texture, not a ") + name);
    if (object.is_object() && object.contains("text") && classID != ClassID::TextAsset)
        FailAt(path + ".text", std::string("only a TextAsset is read from a text file, not a ") + name);
    // The allowed keys grow with the class, so a Texture2D takes "mipmaps" while a Mesh with that
    // key is refused.
    std::vector<const char*> keys{"class", "id", "pathID", "fields"};
    if (classID == ClassID::TextAsset)
        keys.push_back("text");
    if (classID == ClassID::Texture2D)
        keys.insert(keys.end(), {"image", "format", "mipmaps"});
    if (classID == ClassID::Sprite)
        keys.push_back("sprite");
    // The loop below catches geometry keys written beside "fields" and says where they go; the
    // general check would only call them unknown.
    const std::string subject = ClassSubject(classID);
    // A mesh's geometry is among its fields.
    for (auto it = object.begin(); object.is_object() && it != object.end(); ++it)
        if (classID == Mesh::kClassID && IsMeshSourceKey(it.key()))
            FailAt(path, subject + " has no key '" + it.key() + "'; its keys are " + Join(keys) + " (\"" +
                             it.key() + "\" is given in its \"fields\")");
    CheckKeys(object, path, keys, subject);
}

// What "terrain" sets joins the fields; a field given in both places is a fault.
void AddTerrainFields(const json& terrain, const std::string& path, PlannedObject& planned)
{
    // The result has two levels: block names, each holding an object of stored fields. It is
    // merged field by field, so a description may set other fields of the same block itself.
    const json fields = TerrainFields(terrain, path);
    for (auto block = fields.begin(); block != fields.end(); ++block)
    {
        // Merging into a block that is, say, a number would make the library throw, so the shape
        // is checked before any field of the block is looked up.
        if (planned.fields.contains(block.key()) && !planned.fields[block.key()].is_object())
            FailAt(planned.fieldsPath + "." + block.key(), "must be an object of its stored fields");
        for (auto field = block->begin(); field != block->end(); ++field)
        {
            // Neither side wins when both set a field: the fault is reported so that no given
            // value is lost unseen.
            if (planned.fields.contains(block.key()) && planned.fields[block.key()].contains(field.key()))
                FailAt(planned.fieldsPath + "." + block.key() + "." + field.key(),
                       "is set by \"terrain\" and cannot be given");
            // The index operator creates the block when the description did not give it.
            planned.fields[block.key()][field.key()] = field.value();
        }
    }
    // The heights are not turned into fields here; the plan only notes the file and the size for a
    // later step.
    if (terrain.contains("heightmap"))
        planned.terrain = {{"heightmap", terrain["heightmap"]}, {"size", terrain["size"]}};
    // Painted and scattered through the engine once the heights are in.
    for (const char* key : {"detailResolution", "detailLayers", "treeScatter"})
        if (terrain.contains(key))
        {
            // These three work on the finished heights, so they mean nothing for a terrain without
            // a heightmap.
            if (!terrain.contains("heightmap"))
                FailAt(path + "." + key, "needs the terrain's \"heightmap\"");
            planned.terrain[key] = terrain[key];
        }
}
}  // namespace

// Plans one object that has a "class". The reader for its class runs first and checks the keys,
// then the common part sets the place, refuses classes that belong elsewhere and collects the
// fields. Add comes last, as the object is moved into the list there.
int ContentPlan::ReadObject(const json& object, const std::string& file, int level, const std::string& path)
{
    PlannedObject planned;
    // Everything below branches on this ID, and a value that is not an object has already been
    // reported once this returns.
    planned.classID = ClassOf(object, path);
    if (planned.classID == AudioClip::kClassID)
        ReadAudio(object, path, planned);
    else if (planned.classID == ClassID::Shader)
        ReadShader(object, path, planned);
    else if (planned.classID == ClassID::Material || planned.classID == ClassID::ProceduralMaterial)
        ReadMaterial(object, path, planned);
    else if (planned.classID == ClassID::SubstanceArchive)
        ReadPackage(object, path, planned);
    else if (planned.classID == ClassID::Font)
        ReadFont(object, path, planned);
    else if (planned.classID == ClassID::AnimationClip)
        ReadClip(object, path, planned);
    else if (planned.classID == ClassID::Avatar)
        ReadAvatar(object, path, planned);
    else if (planned.classID == ClassID::AnimatorController)
        ReadController(object, path, planned);
    else if (planned.classID == ClassID::TerrainData)
        CheckKeys(object, path, {"class", "id", "pathID", "fields", "terrain"}, ClassSubject(planned.classID));
    else if (planned.classID == ClassID::NavMesh)
    {
        // The bake settings are optional and kept as given; a NavMesh without them is described by
        // its stored fields.
        CheckKeys(object, path, {"class", "id", "pathID", "fields", "bake"}, ClassSubject(planned.classID));
        if (const json* bake = Find(object, "bake"))
            planned.navMeshBake = *bake;
    }
    else
        CheckObjectKeys(object, path, planned.classID);
    // Set after the class readers, which therefore cannot rely on the file, level or paths inside
    // the planned object and get the path as a parameter instead.
    planned.file = file;
    planned.level = level;
    planned.declaredAt = path;
    planned.fieldsPath = path + ".fields";
    const char* name = ClassRegistry::ClassIdToName(planned.classID);
    // Managers are planned by ReadManagers from the engine's table, so one listed here would
    // appear twice.
    if (ClassRegistry::IsDerivedFrom(planned.classID, GlobalGameManager::kClassID))
        FailAt(path + ".class", std::string("the global manager '") + name + "' belongs in \"managers\"");
    // Script objects are script components without a game object.
    if (ClassRegistry::IsDerivedFrom(planned.classID, Orvun::Component::kClassID) &&
        planned.classID != ClassID::MonoBehaviour)
        FailAt(path + ".class", std::string("the component '") + name + "' belongs in a game object's \"components\"");
    // The fields of a game object link it to its Transform and components, which only
    // ReadGameObject sets up.
    if (planned.classID == Orvun::GameObject::kClassID)
        FailAt(path + ".class", "a game object is described without \"class\"");
    // Only a Texture2D gets this far with "image"; the key check has refused it for the other
    // classes.
    if (const json* image = Find(object, "image"))
    {
        // A missing "format" is stored as null and a missing "mipmaps" as true, so {"image":
        // "a.png"} becomes {"image": "a.png", "format": null, "mipmaps": true}.
        planned.image = {{"image", *image}, {"format", object.value("format", json())},
                         {"mipmaps", object.value("mipmaps", json(true))}};
        // Size, format and pixel data follow from the image. Other texture fields, such as the
        // name, can still be given.
        planned.fields = FieldsOf(object, path,
                                  {"m_Width", "m_Height", "m_CompleteImageSize", "m_TextureFormat", "m_MipMap",
                                   "m_ImageCount", "m_TextureDimension", "image data"},
                                  "the image file");
    }
    else
    {
        // A Texture2D may also be described by its fields alone, and these two keys would then be
        // ignored, so they are refused.
        for (const char* key : {"format", "mipmaps"})
            if (Find(object, key))
                FailAt(path + "." + key, "is given only with \"image\"");
        planned.fields = FieldsOf(object, path, {}, "");
    }
    // Has to follow the fields being set above, since it merges into them and compares against
    // them.
    if (const json* terrain = Find(object, "terrain"))
        AddTerrainFields(*terrain, path + ".terrain", planned);
    if (const json* text = Find(object, "text"))
    {
        // The text file is only named here; its contents take the place of m_Script, which the
        // next line keeps out of "fields".
        planned.textSource = RequireString(*text, path + ".text");
        FieldsOf(object, path, {"m_Script"}, "the \"text\" file");
    }
    if (const json* sprite = Find(object, "sprite"))
    {
        // The sprite's description is kept whole, and the geometry fields that come from it are
        // refused in "fields".
        planned.sprite = *sprite;
        FieldsOf(object, path, {"m_Rect", "m_Offset", "m_PixelsToUnits", "m_Extrude", "m_RD"}, "\"sprite\"");
    }
    return Add(std::move(planned), object);
}

// Sorts an asset entry by the keys it has: the toolkit kinds first, then an object without "class"
// as a hierarchy, and the rest as a single object. A value that is not an object falls to
// ReadObject, which reports it.
void ContentPlan::ReadAsset(const json& entry, const std::string& file, int level, const std::string& path)
{
    if (entry.is_object() && entry.contains("uiAtlas"))
        ReadUIAtlas(entry, file, level, path);
    else if (entry.is_object() && entry.contains("uiTypeface"))
        ReadUITypeface(entry, file, level, path);
    else if (entry.is_object() && !entry.contains("class"))
    {
        // A hierarchy kept as an asset, outside every scene: not placed, found by ID.
        m_ReadingAssetHierarchy = true;
        // The empty parent path and -1 mark a root. The flag stays set through the recursion, so
        // the children are kept out of the scene paths too, and is cleared before the next entry
        // is read.
        ReadGameObject(entry, file, level, "", -1, path);
        m_ReadingAssetHierarchy = false;
    }
    else
        ReadObject(entry, file, level, path);
}

namespace
{
// Returns the fallback for an absent key without testing it against the range; a value that is
// present must be a whole number within low and high, both included.
int IntegerIn(const json& entry, const char* key, int fallback, int low, int high, const std::string& path)
{
    const json* value = Find(entry, key);
    if (!value)
        return fallback;
    if (!value->is_number_integer() || value->get<long long>() < low || value->get<long long>() > high)
        FailAt(path + "." + key, "must be an integer from " + std::to_string(low) + " to " + std::to_string(high));
    return value->get<int>();
}

// A name given under the key: non-empty, as game objects' names are.
std::string NameIn(const json& entry, const char* key, const std::string& path)
{
    // The key must be present: indexing a constant JSON object with a missing key is undefined.
    // ReadAsset has looked for it before the toolkit readers are called.
    const std::string name = RequireString(entry[key], path + "." + key);
    if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        FailAt(path + "." + key, "must be a non-empty name without '/' or NUL characters");
    return name;
}

// Checks the form of the reference only. The object may be declared further on in the description,
// so its existence and class cannot be judged yet.
const json& RequireReference(const json& entry, const char* key, const std::string& path, const char* what)
{
    const json* value = Find(entry, key);
    if (!value || !value->is_object() || !value->contains("ref"))
        FailAt(path + "." + key, std::string("must be a reference {\"ref\": ID} to ") + what);
    return *value;
}
}  // namespace

// Plans the three objects behind a toolkit entry: a game object, its Transform and the script
// component. The given fields are those the tool sets; the entry's own "fields" are added to them.
// Returns the index of the component, not of the game object.
int ContentPlan::AddToolkitObject(const json& entry, const char* kind, const std::string& file, int level,
                                  const std::string& path, json fields)
{
    const std::string name = NameIn(entry, kind, path);
    json given = FieldsOf(entry, path, {"m_Script", "m_GameObject"}, "the entry's \"script\"");
    fields["m_Script"] = RequireReference(entry, "script", path, "the MonoScript of its toolkit class");
    fields["m_Name"] = name;
    // A field set by both sides is a fault. This covers the fields passed in and the name and
    // script set just above.
    for (auto it = given.begin(); it != given.end(); ++it)
    {
        if (fields.contains(it.key()))
            FailAt(path + ".fields." + it.key(), std::string("is set from the \"") + kind + "\" entry and cannot be given");
        fields[it.key()] = it.value();
    }
    PlannedObject gameObject = PlannedAt(Orvun::GameObject::kClassID, file, level, path, path);
    gameObject.fields = {{"m_Name", name}, {"m_IsActive", true}, {"m_Layer", 0}, {"m_Tag", 0}};
    // The game object takes no ID from the entry, because the entry's "id" goes to the component
    // below.
    const int index = Add(std::move(gameObject), json::object());
    const int transform = ReadTransform(json::object(), index, -1, path);
    PlannedObject component = PlannedAt(ClassID::MonoBehaviour, file, level, path, path + ".fields");
    component.fields = fields;
    component.fields["m_GameObject"] = Ref(m_Objects[index].id);
    // Hands the entry's "id" and "pathID" to the component, so a reference to an atlas by its ID
    // resolves to the script and not to its game object.
    json declaration = json::object();
    for (const char* key : {"id", "pathID"})
        if (const json* value = Find(entry, key))
            declaration[key] = *value;
    const int script = Add(std::move(component), declaration);
    // ReadTransform has already entered the Transform, which keeps it at the front of the list as
    // other methods expect.
    m_ComponentsOf[index].push_back(script);
    // Written last because it needs the IDs of the Transform and the component, which exist only
    // once both are added.
    m_Objects[index].fields["m_Component"] =
        json::array({json{{"first", Transform::kClassID}, {"second", Ref(m_Objects[transform].id)}},
                     json{{"first", ClassID::MonoBehaviour}, {"second", Ref(m_Objects[script].id)}}});
    return script;
}

// Plans a texture and a material that shows it, and returns their indexes in that order. The
// pixels are not given here; the caller attaches what describes them.
std::pair<int, int> ContentPlan::AddToolkitSheet(const json& entry, const std::string& file, int level,
                                                 const std::string& path, const std::string& name)
{
    const json* id = Find(entry, "id");
    // The two objects get IDs made from the entry's: "hud" gives "hud.texture" and "hud.material",
    // which the description can refer to. Without an ID they get generated ones. An ID that is not
    // a string is passed over here and reported when the component is added.
    const auto declared = [&](const char* suffix) {
        return id && id->is_string() ? json{{"id", id->get<std::string>() + suffix}} : json::object();
    };
    PlannedObject texture = PlannedAt(ClassID::Texture2D, file, level, path, path);
    texture.fields = {{"m_Name", name}, {"m_TextureSettings", {{"m_WrapMode", 1}}}};
    // The texture must be added before the material, whose "_MainTex" property refers to it by its
    // ID.
    const int textureIndex = Add(std::move(texture), declared(".texture"));
    PlannedObject material = PlannedAt(ClassID::Material, file, level, path, path);
    material.fields = {{"m_Name", name}};
    material.material = {{"shader", RequireReference(entry, "shader", path, "the Shader its material draws with")},
                         {"properties", {{"_MainTex", {{"texture", Ref(m_Objects[textureIndex].id)}}}}}};
    return {textureIndex, Add(std::move(material), declared(".material"))};
}

// An atlas: a game object with the atlas component, a texture the sprites are packed into and a
// material showing it.
void ContentPlan::ReadUIAtlas(const json& entry, const std::string& file, int level, const std::string& path)
{
    // The sprite list is checked completely before anything is added to the plan.
    CheckKeys(entry, path, {"uiAtlas", "id", "pathID", "script", "shader", "maxSize", "sprites", "fields"}, "a uiAtlas");
    const std::string name = NameIn(entry, "uiAtlas", path);
    const int maxSize = IntegerIn(entry, "maxSize", 2048, 8, 8192, path);
    json sprites = json::array();
    std::set<std::string> names;
    const json* listed = Find(entry, "sprites");
    // The array check sits in the loop condition and so runs before the first element is read;
    // without "sprites" the loop is skipped and the atlas has none.
    for (size_t i = 0; listed && i < RequireArray(*listed, path + ".sprites").size(); ++i)
    {
        const std::string spritePath = Index(path + ".sprites", i);
        const json& sprite = (*listed)[i];
        CheckKeys(sprite, spritePath, {"name", "file", "border", "trim"}, "a sprite");
        if (!sprite.contains("name") || !sprite.contains("file"))
            FailAt(spritePath, "needs a \"name\" and a \"file\"");
        const std::string spriteName = RequireString(sprite["name"], spritePath + ".name");
        if (spriteName.empty())
            FailAt(spritePath + ".name", "must not be empty");
        // The insertion fails for a name already in the set. Names must be unique within one
        // atlas, but two atlases may use the same one.
        if (!names.insert(spriteName).second)
            FailAt(spritePath + ".name", "the sprite '" + spriteName + "' is named twice in this atlas");
        // Without a border all four sides are 0.
        json border = json::array({0, 0, 0, 0});
        if (const json* given = Find(sprite, "border"))
        {
            // The count is tested first so that the loop can index the four values.
            if (!given->is_array() || given->size() != 4)
                FailAt(spritePath + ".border", "takes 4 values in the order left, top, right, bottom");
            for (size_t b = 0; b < 4; ++b)
                if (!(*given)[b].is_number_integer() || (*given)[b].get<long long>() < 0 ||
                    (*given)[b].get<long long>() > 10000)
                    FailAt(Index(spritePath + ".border", b), "must be a whole number of pixels from 0 to 10000");
            border = *given;
        }
        const json trim = sprite.value("trim", json(false));
        if (!trim.is_boolean())
            FailAt(spritePath + ".trim", "must be true or false");
        // Each sprite carries its own JSON path, since the list leaves the description here and a
        // later fault in one of the files still has to be placed.
        sprites.push_back({{"name", spriteName},
                           {"file", RequireString(sprite["file"], spritePath + ".file")},
                           {"border", border},
                           {"trim", trim},
                           {"jsonPath", spritePath}});
    }
    // Made before the component, because the component's fields refer to the material by its ID.
    const auto [texture, material] = AddToolkitSheet(entry, file, level, path, name);
    const int component = AddToolkitObject(entry, "uiAtlas", file, level, path,
                                           {{"material", Ref(m_Objects[material].id)}, {"coordinates", 0}});
    // The packing work is attached to the texture, the object whose pixels it produces. The
    // component's index goes along so that its sprite list can be filled from the same result.
    m_Objects[size_t(texture)].uiAtlas = {{"sprites", sprites}, {"maxSize", maxSize}, {"component", component}};
}

// A typeface: bitmap, baked from a font file into its own texture or into an atlas as one sprite,
// or dynamic, drawing a Font's glyphs.
void ContentPlan::ReadUITypeface(const json& entry, const std::string& file, int level, const std::string& path)
{
    // The key list is the union of the three forms; which keys go together is checked branch by
    // branch below.
    CheckKeys(entry, path,
              {"uiTypeface", "id", "pathID", "script", "font", "size", "characters", "shader", "atlas",
               "atlasSpriteName", "dynamic", "fields"},
              "a uiTypeface");
    const std::string name = NameIn(entry, "uiTypeface", path);
    const int size = IntegerIn(entry, "size", 16, 1, 500, path);
    if (const json* dynamic = Find(entry, "dynamic"))
    {
        // A dynamic typeface takes its glyphs from a Font at run time, so the keys for baking are
        // refused and not ignored.
        for (const char* key : {"font", "characters", "shader", "atlas", "atlasSpriteName"})
            if (Find(entry, key))
                FailAt(path + "." + key, "is given only for a bitmap typeface, not with \"dynamic\"");
        if (!dynamic->is_object() || !dynamic->contains("ref"))
            FailAt(path + ".dynamic", "must be a reference {\"ref\": ID} to a Font");
        AddToolkitObject(entry, "uiTypeface", file, level, path,
                         {{"dynamicSource", *dynamic}, {"dynamicSizeValue", size}});
        // Nothing is baked for this form, so no sheet is planned and the component gets no
        // typeface work.
        return;
    }
    // Can only be asked for now that the dynamic form has been dealt with.
    for (const char* key : {"font", "characters"})
        if (!Find(entry, key))
            FailAt(path, std::string("a bitmap uiTypeface needs \"") + key +
                             "\" (or \"dynamic\", a reference to a Font)");
    // A "sheet" of -1 means no texture of its own; it is replaced by a texture's index unless the
    // typeface goes into an atlas.
    json typeface = {{"font", RequireString(entry["font"], path + ".font")},
                     {"size", size},
                     {"characters", RequireString(entry["characters"], path + ".characters")},
                     {"sheet", -1}};
    json fields = json::object();
    if (const json* atlas = Find(entry, "atlas"))
    {
        // In an atlas the glyphs are drawn with the atlas's material, so a shader given here would
        // have no use.
        if (Find(entry, "shader"))
            FailAt(path + ".shader", "is given only for a typeface with its own texture, not with \"atlas\"");
        RequireReference(entry, "atlas", path, "a uiAtlas");
        if (!entry.contains("atlasSpriteName"))
            FailAt(path, "a uiTypeface in an atlas needs \"atlasSpriteName\": its sprite's name");
        const std::string sprite = RequireString(entry["atlasSpriteName"], path + ".atlasSpriteName");
        if (sprite.empty())
            FailAt(path + ".atlasSpriteName", "must not be empty");
        typeface["atlas"] = *atlas;
        // The typeface becomes a sprite of this name in the atlas; whether the name is still free
        // there is not checked here.
        typeface["atlasSpriteName"] = sprite;
        fields["sourceAtlas"] = *atlas;
    }
    else
    {
        if (Find(entry, "atlasSpriteName"))
            FailAt(path + ".atlasSpriteName", "is given only with \"atlas\"");
        const auto [texture, material] = AddToolkitSheet(entry, file, level, path, name);
        // The texture's index tells the baking step where the glyphs go, while the component
        // refers to the material.
        typeface["sheet"] = texture;
        fields["ownMaterial"] = Ref(m_Objects[material].id);
    }
    const int component = AddToolkitObject(entry, "uiTypeface", file, level, path, fields);
    // Unlike an atlas, whose work hangs on its texture, a typeface's work hangs on its component,
    // because a typeface in an atlas has no texture.
    m_Objects[size_t(component)].uiTypeface = typeface;
}

// Plans the listed components and appends an entry for each to the game object's component list,
// which the caller stores. Without "components" the list keeps just the Transform.
void ContentPlan::ReadComponents(const json& object, int gameObject, const std::string& file, int level,
                                 const std::string& path, json& componentList)
{
    const json* components = Find(object, "components");
    if (!components)
        return;
    RequireArray(*components, path + ".components");
    for (size_t i = 0; i < components->size(); ++i)
    {
        const json& entry = (*components)[i];
        const std::string entryPath = Index(path + ".components", i);
        const std::vector<const char*> keys{"class", "id", "pathID", "fields"};
        // Reports a value that is not an object with the list of keys; ClassOf would only say that
        // its "class" is missing.
        if (!entry.is_object())
            CheckKeys(entry, entryPath, keys);
        PlannedObject component;
        component.file = file;
        component.classID = ClassOf(entry, entryPath);
        // A second check, now that the class is known, so that a wrong key is reported with the
        // class's name.
        CheckKeys(entry, entryPath, keys, ClassSubject(component.classID));
        component.level = level;
        component.declaredAt = entryPath;
        component.fieldsPath = entryPath + ".fields";
        const char* name = ClassRegistry::ClassIdToName(component.classID);
        if (!ClassRegistry::IsDerivedFrom(component.classID, Orvun::Component::kClassID))
            FailAt(entryPath + ".class", std::string("'") + name + "' is not a component class");
        // ReadTransform has already planned the Transform, and a second one would leave the
        // hierarchy with two places for one object.
        if (component.classID == Transform::kClassID)
            FailAt(entryPath + ".class", "a game object has one Transform: give its fields under \"transform\"");
        component.fields = FieldsOf(entry, entryPath, {"m_GameObject"}, "the game object");
        // The back link to the owner. FieldsOf has refused a given one, so nothing is overwritten
        // here.
        component.fields["m_GameObject"] = Ref(m_Objects[gameObject].id);
        const int index = Add(std::move(component), entry);
        // Entered in the same order as in the stored list, so FindComponent's first match is also
        // the first one in the file.
        m_ComponentsOf[gameObject].push_back(index);
        componentList.push_back(json{{"first", m_Objects[index].classID}, {"second", Ref(m_Objects[index].id)}});
    }
}

// Checks the keys of a game object that become its stored fields; the component list is added
// later by ReadGameObject.
json ContentPlan::GameObjectFields(const json& object, const std::string& path)
{
    const json* nameValue = Find(object, "name");
    if (!nameValue)
        FailAt(path, "needs a \"name\"");
    const std::string name = RequireString(*nameValue, path + ".name");
    // '/' separates the names in a scene path. With it allowed, a child "C" of "B" and a single
    // object "B/C" would share one path.
    if (name.empty() || name.find('/') != std::string::npos)
        FailAt(path + ".name", "must be a non-empty name without '/'");
    // Names are C strings in the player: the rest would be cut off unseen.
    if (name.find('\0') != std::string::npos)
        FailAt(path + ".name", "must not hold a NUL character");
    // The defaults: active, layer 0 and tag 0, replaced below by what is given.
    json fields = {{"m_Name", name}, {"m_IsActive", true}, {"m_Layer", 0}, {"m_Tag", 0}};
    if (const json* active = Find(object, "active"))
    {
        if (!active->is_boolean())
            FailAt(path + ".active", "must be true or false");
        fields["m_IsActive"] = *active;
    }
    // Names of tags and layers are looked up once the tag manager's tables hold them.
    if (const json* layer = Find(object, "layer"))
    {
        if (!layer->is_string() &&
            (!layer->is_number_integer() || layer->get<long long>() < 0 || layer->get<long long>() > 31))
            FailAt(path + ".layer", "must be a layer name or an integer from 0 to 31");
        // May be a number or still a name at this point, so the field must not be read as an
        // integer before the name is resolved.
        fields["m_Layer"] = *layer;
    }
    if (const json* tag = Find(object, "tag"))
    {
        if (!tag->is_string() &&
            (!tag->is_number_integer() || tag->get<long long>() < 0 || tag->get<long long>() > 65535))
            FailAt(path + ".tag", "must be a tag name or an integer from 0 to 65535");
        // The same holds for the tag: a string here waits to be turned into its number.
        fields["m_Tag"] = *tag;
    }
    return fields;
}

// Plans the Transform of a game object that is already in the list. A parent index of -1 makes it
// a root. The children are linked later by ReadGameObject, as they do not exist yet.
int ContentPlan::ReadTransform(const json& object, int gameObject, int parentTransform, const std::string& path)
{
    const std::string transformPath = path + ".transform";
    const json* declared = Find(object, "transform");
    // Without "transform" an empty declaration is used, so each game object gets a Transform with
    // default values and a generated ID.
    const json declaration = declared ? *declared : json::object();
    CheckKeys(declaration, transformPath, {"id", "pathID", "fields"}, "a Transform");
    PlannedObject transform;
    // Taken from the game object, so the two always end up in the same file and level.
    transform.file = m_Objects[gameObject].file;
    transform.classID = Transform::kClassID;
    transform.level = m_Objects[gameObject].level;
    transform.declaredAt = transformPath;
    transform.fieldsPath = transformPath + ".fields";
    transform.fields =
        FieldsOf(declaration, transformPath, {"m_GameObject", "m_Father", "m_Children"}, "the hierarchy");
    transform.fields["m_GameObject"] = Ref(m_Objects[gameObject].id);
    transform.fields["m_Father"] = parentTransform < 0 ? json(nullptr) : Ref(m_Objects[parentTransform].id);
    // Starts out as an empty array, which is what a game object without children keeps.
    transform.fields["m_Children"] = json::array();
    const int index = Add(std::move(transform), declaration);
    // The first entry in the game object's component list. ReadGameObject takes the front of that
    // list as a child's Transform, so no component may be entered before this.
    m_ComponentsOf[gameObject].push_back(index);
    return index;
}

// Plans a game object, its Transform, its components and, by calling itself, its children. Returns
// the index of the game object. Parents come before their children in the list, and free path IDs
// follow the same order.
int ContentPlan::ReadGameObject(const json& object, const std::string& file, int level, const std::string& parentPath,
                                int parentTransform, const std::string& path)
{
    CheckKeys(object, path, {"name", "id", "pathID", "active", "layer", "tag", "transform", "components", "children"},
              "a game object");
    // Names hold no '/', so the parent's path counts the ancestors.
    const size_t depth = parentPath.empty() ? 0 : std::count(parentPath.begin(), parentPath.end(), '/') + 1;
    // A parent path "A/B" has one '/', which makes 2 ancestors. An object with 499 ancestors is
    // still accepted and one with 500 is refused.
    if (depth >= kMaxHierarchyDepth)
        FailAt(path, "is nested below " + std::to_string(kMaxHierarchyDepth) + " levels of game objects");
    PlannedObject gameObject = PlannedAt(Orvun::GameObject::kClassID, file, level, path, path);
    gameObject.fields = GameObjectFields(object, path);
    // Copied out before the object is moved into the list on the next line, after which its fields
    // are gone from here.
    const std::string name = gameObject.fields["m_Name"].get<std::string>();
    const int index = Add(std::move(gameObject), object);
    // A root "Root" has the path "Root" and its child "Arm" the path "Root/Arm".
    const std::string scenePath = parentPath.empty() ? name : parentPath + "/" + name;
    // The first object on a path stores its index; the second and any further one turn the entry
    // into -2. Objects below doubled parents are affected too: two roots "Lamp" with a child
    // "Bulb" each make "Lamp/Bulb" ambiguous as well.
    const auto key = std::make_pair(level, scenePath);
    // A path that names two game objects refers to neither.
    if (!m_ReadingAssetHierarchy)
        m_GameObjectsByPath[key] = m_GameObjectsByPath.count(key) ? -2 : index;

    // Planned before the children, whose Transforms name this one as their father.
    const int transform = ReadTransform(object, index, parentTransform, path);
    json componentList = json::array();
    componentList.push_back(json{{"first", Transform::kClassID}, {"second", Ref(m_Objects[transform].id)}});
    ReadComponents(object, index, file, level, path, componentList);
    // Looked up by index again, since the calls above have added objects and may have moved the
    // list.
    m_Objects[index].fields["m_Component"] = componentList;

    if (const json* children = Find(object, "children"))
    {
        RequireArray(*children, path + ".children");
        for (size_t i = 0; i < children->size(); ++i)
        {
            // The index of this object's Transform is passed on as the parent, and the path grows
            // by one name.
            const int child =
                ReadGameObject((*children)[i], file, level, scenePath, transform, Index(path + ".children", i));
            // The front entry is the child's Transform, whatever other components it has.
            const int childTransform = m_ComponentsOf[child].front();
            // Children are linked in the order of the description, each after its whole subtree
            // has been planned.
            m_Objects[transform].fields["m_Children"].push_back(Ref(m_Objects[childTransform].id));
        }
    }
    return index;
}

// Fills the asset list of a level's preload object. A given list is taken as it is, so an empty
// array means nothing is preloaded, which differs from leaving "preload" out.
void ContentPlan::ReadPreloadData(const json* preload, int preloadData, size_t firstAsset, const std::string& path)
{
    json assets = json::array();
    if (preload)
    {
        // Entries that name a file are noted with their JSON path for the check in Read, because
        // files planned later may be meant.
        assets = RequireArray(*preload, path);
        // The level load reads each listed object before the level; one of a file the build
        // does not make could never be found. Checked once every file is known.
        for (size_t i = 0; i < assets.size(); ++i)
            if (assets[i].is_object() && assets[i].contains("file") && assets[i]["file"].is_string())
                m_PreloadedFiles.emplace_back(Index(path + ".m_Assets", i) + ".file", assets[i]["file"].get<std::string>());
    }
    else
    {
        // By default the level preloads everything its shared-assets file holds.
        for (size_t i = firstAsset; i < m_Objects.size(); ++i)
            if (m_Objects[i].file == m_Objects[preloadData].file)
                assets.push_back(Ref(m_Objects[i].id));
    }
    // Stored at the end, when no more objects are added, so the index lookup is all that is
    // needed.
    m_Objects[preloadData].fields["m_Assets"] = assets;
}

// Plans a level's two files, its objects, its preload object and its assets. The index decides the
// file names, so levels must be read in order from 0.
void ContentPlan::ReadLevel(const json& level, int index, const std::string& path)
{
    CheckKeys(level, path, {"scene", "objects", "assets", "preload"});
    const json* scene = Find(level, "scene");
    if (!scene)
        FailAt(path, "needs a \"scene\"");
    const std::string sceneName = RequireString(*scene, path + ".scene");
    // The level is found by this name; an empty one or one cut at a NUL names no level.
    if (sceneName.empty() || sceneName.find('\0') != std::string::npos)
        FailAt(path + ".scene", "must be a non-empty path without NUL characters");
    // A second level of one name could only be loaded by its index.
    const std::string levelName = BuildSettings::LevelNameOfScene(sceneName);
    // The names are compared in lower case and by file name only, so two scenes in different
    // folders clash when their file names match.
    for (size_t earlier = 0; earlier < m_SceneNames.size(); ++earlier)
        if (ToLower(BuildSettings::LevelNameOfScene(m_SceneNames[earlier])) == ToLower(levelName))
            FailAt(path + ".scene", "names the level '" + levelName + "' that " + Index("levels", earlier) +
                                        ".scene names too (levels are found by the file name, ignoring case)");
    // Kept in level order; Read stores this list as the levels of the build settings, where the
    // position is the level's index.
    m_SceneNames.push_back(sceneName);

    // The two numberings are one apart: level 0 uses "mainData" and "sharedassets0.assets", level
    // 1 uses "level0" and "sharedassets1.assets", and level 2 uses "level1" and
    // "sharedassets2.assets".
    const std::string file = index == 0 ? "mainData" : FormatString("level%d", index - 1);
    const std::string shared = FormatString("sharedassets%d.assets", index);
    // "mainData" was entered by Read before the managers, so only further levels add a file here.
    if (index > 0)
        m_Files.push_back(PlannedFile{file, file});
    m_Files.push_back(PlannedFile{shared, shared});

    // Entries without "class" are game objects. A value that is not an object takes the same way
    // and is refused by the key check there.
    if (const json* objects = Find(level, "objects"))
    {
        RequireArray(*objects, path + ".objects");
        for (size_t i = 0; i < objects->size(); ++i)
        {
            const json& entry = (*objects)[i];
            const std::string entryPath = Index(path + ".objects", i);
            if (entry.is_object() && entry.contains("class"))
                ReadObject(entry, file, index, entryPath);
            else
                ReadGameObject(entry, file, index, "", -1, entryPath);
        }
    }

    // Planned even when the level has no assets. It fixes path ID 1 in the shared file, so an
    // asset that asks for 1 there is reported by AssignPathIDs.
    PlannedObject preloadData;
    preloadData.file = shared;
    preloadData.pathID = 1;  // where the level load looks for it
    preloadData.classID = ClassID::PreloadData;
    preloadData.level = index;
    preloadData.declaredAt = path + ".preload";
    preloadData.fieldsPath = preloadData.declaredAt;
    const int preloadIndex = Add(std::move(preloadData), json::object());
    // Taken after the preload object was added, so that object does not end up in its own default
    // list.
    const size_t firstAsset = m_Objects.size();
    if (const json* assets = Find(level, "assets"))
    {
        RequireArray(*assets, path + ".assets");
        for (size_t i = 0; i < assets->size(); ++i)
            ReadAsset((*assets)[i], shared, index, Index(path + ".assets", i));
    }
    // Must follow the assets, because the default list is made from the objects added since the
    // mark above.
    ReadPreloadData(Find(level, "preload"), preloadIndex, firstAsset, path + ".preload");
}

// Notes the file name and source of each managed assembly; the sources themselves are not opened
// here.
void ContentPlan::ReadAssemblies(const json& managed, const std::string& path)
{
    RequireArray(managed, path);
    std::set<std::string> names;
    for (size_t i = 0; i < managed.size(); ++i)
    {
        const std::string entryPath = Index(path, i);
        CheckKeys(managed[i], entryPath, {"file", "source"});
        if (!managed[i].contains("file") || !managed[i].contains("source"))
            FailAt(entryPath, "needs a \"file\" and a \"source\"");
        PlannedAssembly assembly;
        assembly.fileName = RequireString(managed[i]["file"], entryPath + ".file");
        assembly.source = RequireString(managed[i]["source"], entryPath + ".source");
        assembly.jsonPath = entryPath;
        // The name stays inside "Managed".
        if (assembly.fileName.empty() || assembly.fileName == "." || assembly.fileName == ".." ||
            assembly.fileName.find_first_of(std::string("/\0", 2)) != std::string::npos)
            FailAt(entryPath + ".file", "must be a file name without folders");
        // The build's manifest lists it on a line of its own.
        if (assembly.fileName.find('\n') != std::string::npos)
            FailAt(entryPath + ".file", "must be a file name without line breaks");
        // The names share one folder, so a second file of the same name would replace the first.
        if (!names.insert(assembly.fileName).second)
            FailAt(entryPath + ".file", "the file '" + assembly.fileName + "' is listed twice");
        m_Assemblies.push_back(assembly);
    }
}

namespace
{
// A name that stays inside its folder and fits on a manifest line.
bool IsPlainFileName(const std::string& name)
{
    // The length 3 is needed: without it the string would end at the NUL, and just '/' would be
    // looked for.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\0\n", 3)) == std::string::npos;
}
}  // namespace

// Plans archives of files the build makes and of outside files. It must run after the levels, the
// built-in file and the bundles are planned, because "from" is checked against the files known by
// then.
void ContentPlan::ReadArchives(const json& archives, const std::string& path)
{
    RequireArray(archives, path);
    std::set<std::string> archiveNames;
    for (size_t i = 0; i < archives.size(); ++i)
    {
        const std::string archivePath = Index(path, i);
        const json& described = archives[i];
        CheckKeys(described, archivePath, {"file", "compression", "levels", "levelsNeeded", "files"});
        PlannedArchive archive;
        archive.jsonPath = archivePath;
        if (!described.contains("file"))
            FailAt(archivePath, "needs a \"file\"");
        archive.fileName = RequireString(described["file"], archivePath + ".file");
        if (!IsPlainFileName(archive.fileName))
            FailAt(archivePath + ".file", "must be a file name without folders or line breaks");
        // Raw files refer to an archive by this name, so it has to be unique.
        if (!archiveNames.insert(archive.fileName).second)
            FailAt(archivePath + ".file", "the archive '" + archive.fileName + "' is listed twice");
        if (const json* compression = Find(described, "compression"))
        {
            const std::string kind = RequireString(*compression, archivePath + ".compression");
            if (kind != "lzma" && kind != "none")
                FailAt(archivePath + ".compression", "must be \"lzma\" or \"none\"");
            archive.compressed = kind == "lzma";
        }
        const json* files = Find(described, "files");
        if (!files || !files->is_array() || files->empty())
            FailAt(archivePath + ".files", "must list at least one file");
        // Made anew for each archive: two archives may both hold a file of the same name.
        std::set<std::string> names;
        for (size_t f = 0; f < files->size(); ++f)
        {
            const std::string filePath = Index(archivePath + ".files", f);
            const json& entry = (*files)[f];
            CheckKeys(entry, filePath, {"name", "from", "path"});
            PlannedArchiveFile file;
            file.jsonPath = filePath;
            if (!entry.contains("name"))
                FailAt(filePath, "needs a \"name\"");
            file.name = RequireString(entry["name"], filePath + ".name");
            if (file.name.empty() || file.name.find('\0') != std::string::npos)
                FailAt(filePath + ".name", "must be a non-empty name without NUL characters");
            if (!names.insert(file.name).second)
                FailAt(filePath + ".name", "the name '" + file.name + "' is given twice in this archive");
            // The two tests are equal when both keys are given or neither is, and both cases are
            // faults.
            if (entry.contains("from") == entry.contains("path"))
                FailAt(filePath, "needs either \"from\" (a file this build makes) or \"path\" (a source file)");
            if (entry.contains("from"))
            {
                file.from = RequireString(entry["from"], filePath + ".from");
                // Compares with the made file's fileName, while preload entries are compared with
                // its name; the two differ for the built-in resource file.
                bool built = false;
                for (const PlannedFile& made : m_Files)
                    built = built || made.fileName == file.from;
                if (!built)
                    FailAt(filePath + ".from", "the description makes no file '" + file.from + "'");
            }
            else
            {
                file.source = RequireString(entry["path"], filePath + ".path");
                if (file.source.empty())
                    FailAt(filePath + ".path", "must name a file");
            }
            archive.files.push_back(file);
        }
        // Splits the files into load levels. Without "levels" all of them form a single level, so
        // three files give the counts {3}.
        if (const json* levels = Find(described, "levels"))
            ReadArchiveLevels(*levels, archivePath + ".levels", archive);
        else
            archive.levelFileCounts = {archive.files.size()};
        // Checked after the levels are settled, since their number is the upper limit. A negative
        // number is not unsigned and is refused, and the limit makes the narrower read below
        // lossless.
        if (const json* needed = Find(described, "levelsNeeded"))
        {
            if (!needed->is_number_unsigned() || needed->get<uint64_t>() > archive.levelFileCounts.size())
                FailAt(archivePath + ".levelsNeeded", "must be a count from 0 to the number of levels (" +
                                                          std::to_string(archive.levelFileCounts.size()) + ")");
            archive.levelsNeeded = needed->get<uint32_t>();
        }
        m_Archives.push_back(archive);
    }
}

// Plans the files that go into the streaming assets, from a source file or from an archive of this
// build. Archives have to be read first.
void ContentPlan::ReadRawFiles(const json& raw, const std::string& path)
{
    RequireArray(raw, path);
    std::set<std::string> paths;
    // Gathers every folder the paths imply, for the check after the loop.
    std::set<std::string> folders;
    for (size_t i = 0; i < raw.size(); ++i)
    {
        const std::string entryPath = Index(path, i);
        const json& entry = raw[i];
        CheckKeys(entry, entryPath, {"file", "archive", "path"});
        PlannedRawFile file;
        file.jsonPath = entryPath;
        if (!entry.contains("path"))
            FailAt(entryPath, "needs a \"path\": where the file goes in the streaming assets");
        file.path = RequireString(entry["path"], entryPath + ".path");
        // The path stays inside "Raw": relative, and every name on it a plain one.
        size_t start = 0;
        // Takes the path apart at each '/': "data/ui/a.txt" yields the names "data", "ui" and
        // "a.txt" and the folders "data" and "data/ui". A leading, doubled or trailing '/' yields
        // an empty name, which is refused.
        for (size_t end = 0; end != std::string::npos; start = end + 1)
        {
            end = file.path.find('/', start);
            if (!IsPlainFileName(file.path.substr(start, end == std::string::npos ? std::string::npos : end - start)))
                FailAt(entryPath + ".path", "must be a relative path of file names inside the streaming assets, "
                                            "without \"..\", \".\", empty names or line breaks");
            if (end != std::string::npos)
                folders.insert(file.path.substr(0, end));
        }
        if (!paths.insert(file.path).second)
            FailAt(entryPath + ".path", "the file '" + file.path + "' is listed twice");
        // Exactly one of the two must be present; equal answers mean both or none.
        if (entry.contains("file") == entry.contains("archive"))
            FailAt(entryPath, "needs either \"file\" (a source file) or \"archive\" (a web archive this build makes)");
        if (entry.contains("file"))
        {
            file.source = RequireString(entry["file"], entryPath + ".file");
            if (file.source.empty())
                FailAt(entryPath + ".file", "must name a file");
        }
        else
        {
            file.archive = RequireString(entry["archive"], entryPath + ".archive");
            bool made = false;
            for (const PlannedArchive& archive : m_Archives)
                made = made || archive.fileName == file.archive;
            if (!made)
                FailAt(entryPath + ".archive", "the description makes no archive '" + file.archive + "'");
        }
        m_RawFiles.push_back(file);
    }
    // A pass of its own, since the clash can appear in either order: with "data" listed first, the
    // folder of "data/a.txt" is not known yet when "data" is read.
    for (const PlannedRawFile& file : m_RawFiles)
        if (folders.count(file.path))
            FailAt(file.jsonPath + ".path", "'" + file.path + "' is a file and the folder of another raw file");
}

// Plans one serialized file per bundle: an optional preload object, the catalogue and the bundle's
// assets.
void ContentPlan::ReadBundles(const json& bundles, const std::string& path)
{
    RequireArray(bundles, path);
    for (size_t i = 0; i < bundles.size(); ++i)
    {
        const std::string bundlePath = Index(path, i);
        const json& described = bundles[i];
        CheckKeys(described, bundlePath, {"name", "file", "assets", "main", "names", "preloadData"});
        if (!described.contains("name") || !described.contains("file"))
            FailAt(bundlePath, "needs a \"name\" and a \"file\"");
        const std::string name = RequireString(described["name"], bundlePath + ".name");
        PlannedBundle bundle;
        bundle.jsonPath = bundlePath;
        bundle.file = RequireString(described["file"], bundlePath + ".file");
        if (!IsPlainFileName(bundle.file))
            FailAt(bundlePath + ".file", "must be a file name without folders or line breaks");
        // The player takes no other first file for a bundle.
        if (!StartsWith(bundle.file.c_str(), "CAB") && !StartsWith(bundle.file.c_str(), "CustomAssetBundle") &&
            !StartsWith(bundle.file.c_str(), "BuildPlayer-"))
            FailAt(bundlePath + ".file", "must begin with \"CAB\", \"CustomAssetBundle\" or \"BuildPlayer-\"");
        // Looks through the files of the levels, the built-in resources and earlier bundles, so
        // this has to come before the bundle's own file is entered.
        for (const PlannedFile& made : m_Files)
            if (made.name == bundle.file)
                FailAt(bundlePath + ".file", "the file '" + bundle.file + "' is made twice");
        m_Files.push_back(PlannedFile{bundle.file, bundle.file});
        bool preloadData = false;
        if (const json* preload = Find(described, "preloadData"))
        {
            if (!preload->is_boolean())
                FailAt(bundlePath + ".preloadData", "must be true or false");
            preloadData = preload->get<bool>();
        }
        // The list starts empty and takes path ID 1, which moves the catalogue to 2.
        if (preloadData)
        {
            PlannedObject list;
            list.file = bundle.file;
            list.pathID = 1;
            list.classID = ClassID::PreloadData;
            list.declaredAt = bundlePath + ".preloadData";
            list.fieldsPath = list.declaredAt;
            list.fields["m_Assets"] = json::array();
            Add(std::move(list), json::object());
        }
        // Its path ID is 2 beside a preload object and 1 without one. Both numbers are fixed here,
        // so no asset of the bundle can claim them without AssignPathIDs reporting it.
        PlannedObject catalogue;
        catalogue.file = bundle.file;
        catalogue.pathID = preloadData ? 2 : 1;  // where the player looks for it
        catalogue.classID = ClassID::AssetBundle;
        catalogue.declaredAt = bundlePath;
        catalogue.fieldsPath = bundlePath;
        catalogue.fields["m_Name"] = name;
        // The index is kept with the bundle, as the names and the main asset have yet to be
        // written into this object.
        bundle.bundleObject = Add(std::move(catalogue), json::object());
        if (const json* assets = Find(described, "assets"))
        {
            RequireArray(*assets, bundlePath + ".assets");
            // The level -1 marks the objects as part of no level, which also keeps the bundle's
            // scripts out of the script manager's list.
            for (size_t a = 0; a < assets->size(); ++a)
                ReadAsset((*assets)[a], bundle.file, -1, Index(bundlePath + ".assets", a));
        }
        if (const json* names = Find(described, "names"))
        {
            if (!names->is_object())
                FailAt(bundlePath + ".names", "must be an object of asset names and references");
            // Maps the lowered name to the one given. "Icon" and "icon" both become "icon"; the
            // second insertion fails and returns the first entry, whose spelling goes into the
            // message.
            std::map<std::string, std::string> lowered;
            for (auto it = names->begin(); it != names->end(); ++it)
            {
                // Looked up in lower case, two such names would be one.
                const auto [earlier, added] = lowered.emplace(ToLower(it.key()), it.key());
                if (!added)
                    FailAt(bundlePath + ".names." + it.key(),
                           "names the asset '" + earlier->second + "' again (names are compared in lower case)");
                bundle.names.emplace_back(it.key(), it.value());
            }
        }
        // Kept as given, like the values of "names"; neither is resolved here.
        if (const json* main = Find(described, "main"))
            bundle.main = *main;
        m_Bundles.push_back(std::move(bundle));
    }
}

// Turns the levels into file counts. Files "a", "b", "c" with the levels [["a","b"],["c"]] give
// {2, 1}. The files keep their order, so counts are enough to tell where a level ends.
void ContentPlan::ReadArchiveLevels(const json& levels, const std::string& path, PlannedArchive& archive)
{
    RequireArray(levels, path);
    if (levels.empty())
        FailAt(path, "must list at least one level");
    // Runs on across the levels and is not reset, which is how each file comes to be named exactly
    // once and in order.
    size_t next = 0;
    for (size_t l = 0; l < levels.size(); ++l)
    {
        const std::string levelPath = Index(path, l);
        const json& level = RequireArray(levels[l], levelPath);
        if (level.empty())
            FailAt(levelPath, "must name at least one file");
        for (size_t n = 0; n < level.size(); ++n, ++next)
        {
            const std::string name = RequireString(level[n], Index(levelPath, n));
            // The bound is tested first, so a name too many is reported as "no more files" and
            // does not read past the end.
            if (next >= archive.files.size() || archive.files[next].name != name)
                FailAt(Index(levelPath, n), "the levels must name the archive's files once each, in their order (" +
                                                (next < archive.files.size() ? "'" + archive.files[next].name + "'"
                                                                             : std::string("no more files")) +
                                                " comes next)");
        }
        archive.levelFileCounts.push_back(level.size());
    }
    // More names than files have been refused above, so a difference here means files are left
    // over, and the next one exists to be named.
    if (next != archive.files.size())
        FailAt(path, "the file '" + archive.files[next].name + "' is in no level");
}

// Lists the scripts for the engine's script manager. It needs the complete object list, so it runs
// after the levels and the built-in assets are read.
void ContentPlan::FillScriptManager()
{
    // This build may have no script manager, and then there is nothing to fill.
    if (m_ScriptManager < 0)
        return;
    // The built-in scripts are listed too: the engine finds its own script classes (the authorization
    // dialog, the skin) by name there. A bundle's scripts are not, as its file is not open at start-up.
    json scripts = json::array();
    for (const PlannedObject& object : m_Objects)
        if (object.classID == MonoScript::kClassID && (object.level >= 0 || object.file == kBuiltinFileName))
            scripts.push_back(Ref(object.id));
    m_Objects[m_ScriptManager].fields["m_Scripts"] = scripts;
}

// Gives each object a path ID that is unique within its file. Objects without one take free
// numbers in plan order, so adding an object to a description can shift the numbers of those after
// it in the same file.
void ContentPlan::AssignPathIDs()
{
    // Given numbers are gathered in a pass of their own, so that a free number is not handed out
    // before a later object claims it.
    std::map<std::string, std::set<int>> used;
    for (const PlannedObject& object : m_Objects)
    {
        if (object.pathID == 0)
            continue;
        // Numbers are compared per file: ID 5 may appear in two files but not twice in one.
        if (!used[object.file].insert(object.pathID).second)
        {
            const std::string& path = object.declaredAt;
            FailAt(path + ".pathID",
                   "the path ID " + std::to_string(object.pathID) + " is used twice in '" + object.file + "'");
        }
    }
    // One counter per file, so each file is numbered on its own.
    std::map<std::string, int> next;
    for (PlannedObject& object : m_Objects)
    {
        if (object.pathID != 0)
            continue;
        // A new counter starts at 0 and is raised before it is tested, so the first number tried
        // is 1; 0 is never given out, as it stands for "none yet".
        int& candidate = next[object.file];
        std::set<int>& taken = used[object.file];
        // With 1 and 3 taken, three objects without a number get 2, 4 and 5. The counter keeps its
        // place between objects, so numbers already passed are not tried again.
        do
            ++candidate;
        while (taken.count(candidate));
        object.pathID = candidate;
        taken.insert(candidate);
    }
}

// The prefabs that may be network-instantiated, by a GUID made from the prefab's id, so that every
// build of a description gives a prefab the same GUID.
void ContentPlan::ReadNetworkPrefabs(const json& prefabs, const std::string& path)
{
    // Must run after the managers are planned, as the map is written into the network manager's
    // fields.
    RequireArray(prefabs, path);
    json map = json::array();
    for (size_t i = 0; i < prefabs.size(); ++i)
    {
        const std::string entryPath = Index(path, i);
        CheckKeys(prefabs[i], entryPath, {"prefab"});
        const json* prefab = Find(prefabs[i], "prefab");
        // The ID must be a string because its characters are hashed below. Whether it names an
        // object cannot be told yet, since the levels are read later.
        if (!prefab || !prefab->is_object() || !prefab->contains("ref") || !(*prefab)["ref"].is_string())
            FailAt(entryPath + ".prefab", "must be a reference {\"ref\": ID} to the prefab's game object");
        const std::string id = (*prefab)["ref"].get<std::string>();
        // The same ID is hashed with two seeds to fill 128 bits. The GUID depends on nothing else,
        // so renaming the prefab's ID changes it, while moving the prefab does not.
        const uint64_t low = MurmurHash64A(id.data(), id.size(), 1);
        const uint64_t high = MurmurHash64A(id.data(), id.size(), 2);
        // Each 64-bit half is split with its low part first: 0x1122334455667788 gives 0x55667788
        // and then 0x11223344.
        json guid = {{"data[0]", uint32_t(low)},
                     {"data[1]", uint32_t(low >> 32)},
                     {"data[2]", uint32_t(high)},
                     {"data[3]", uint32_t(high >> 32)}};
        map.push_back({{"first", guid}, {"second", *prefab}});
    }
    // The search goes by class, because the index of this manager is not kept as it is for the
    // other two.
    for (PlannedObject& object : m_Objects)
    {
        if (object.classID != ClassID::NetworkManager)
            continue;
        if (object.fields.contains("m_AssetToPrefab"))
            FailAt(path, "and managers.NetworkManager.m_AssetToPrefab both set the network prefabs; give one");
        object.fields["m_AssetToPrefab"] = map;
        return;
    }
    // Reached only when no network manager was planned.
    FailAt(path, "needs the network manager, which this build cannot write");
}

// Reads the whole description into this plan. The order of the calls matters: later parts refer to
// files, archives and objects that earlier parts have entered.
void ContentPlan::Read(const json& description)
{
    CheckKeys(description, "",
              {"managed", "managers", "levels", "builtin", "ownBuiltin", "bundles", "archives", "raw", "networkPrefabs"});
    const json* levels = Find(description, "levels");
    if (!levels || !levels->is_array() || levels->empty())
        FailAt("levels", "must list at least one level: the first is stored in \"mainData\"");
    // Entered before the managers, which are stored in it, and ahead of the first level, which
    // shares it.
    m_Files.push_back(PlannedFile{"mainData", "mainData"});
    const json* managers = Find(description, "managers");
    ReadManagers(managers ? *managers : json::object(), "managers");
    if (const json* prefabs = Find(description, "networkPrefabs"))
        ReadNetworkPrefabs(*prefabs, "networkPrefabs");
    for (size_t i = 0; i < levels->size(); ++i)
        ReadLevel((*levels)[i], static_cast<int>(i), Index("levels", i));
    // Done after the loop, when the scene names of all levels are known.
    if (m_BuildSettings >= 0)
        m_Objects[m_BuildSettings].fields["levels"] = m_SceneNames;
    if (const json* builtin = Find(description, "builtin"))
    {
        // An empty "builtin" array still plans the file, just without objects.
        RequireArray(*builtin, "builtin");
        m_Files.push_back(PlannedFile{kBuiltinFileName, "orvun default resources"});
        for (size_t i = 0; i < builtin->size(); ++i)
            ReadAsset((*builtin)[i], kBuiltinFileName, -1, Index("builtin", i));
    }
    // The check waits until the levels and the built-in file are known, so a level may preload
    // from a file planned after it. Bundles are read further down, so their files are not accepted
    // here.
    for (const auto& preloaded : m_PreloadedFiles)
    {
        bool made = false;
        for (const PlannedFile& file : m_Files)
            made = made || file.name == preloaded.second;
        if (!made)
            FailAt(preloaded.first, "the description makes no file '" + preloaded.second + "'");
    }
    if (const json* bundles = Find(description, "bundles"))
        ReadBundles(*bundles, "bundles");
    // Placed after the last call that can add a script.
    FillScriptManager();
    if (const json* managed = Find(description, "managed"))
        ReadAssemblies(*managed, "managed");
    // Bundles must be known by now, as an archive can take their files through "from".
    if (const json* archives = Find(description, "archives"))
        ReadArchives(*archives, "archives");
    if (const json* raw = Find(description, "raw"))
        ReadRawFiles(*raw, "raw");
    // Comes last, when no more objects are added: an object planned after this would keep no path
    // ID.
    AssignPathIDs();
}
