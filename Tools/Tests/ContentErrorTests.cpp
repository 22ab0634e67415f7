/*
 * Checks that faulty content descriptions, destinations and sources are refused with an exact
 * message, and that a refused build leaves the disk as it was. The tests pass a description to the
 * builder, either as JSON text or through the fixture's Build, while a LogCapture collects what it
 * logs. The largest one walks the kBadDescriptions table against a folder that already holds a
 * good build. Others cover the ends of value ranges, deep nesting, destination folders and files
 * whose objects are loaded. The last test leaves the builder out and gives FieldOverlay a type
 * tree made by hand, to reach number forms that parsed text does not produce.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Tools/Content/DescriptionError.h"
#include "Tools/Content/FieldOverlay.h"
#include "Tools/Tests/ContentFixture.h"

using nlohmann::json;

namespace
{
// One faulty description and the one message it must give. The members are plain string pointers,
// so the table can be put together from literals by the macros below.
struct BadDescription
{
    // Shown by SCOPED_TRACE when the entry fails; it has no part in the check itself.
    const char* name;
    // Kept as text and not as a json value, because some faults exist only in text: broken syntax,
    // a number too large for a double, or a key given twice, of which a json object would keep
    // one.
    const char* description;
    // The whole message, compared for equality. Rewording a message in the builder, or adding a
    // key to a list of allowed keys, means changing it here too.
    const char* message;
};

// A level to put faults into: "Root" with a script component, and a script asset.
#define LEVEL_WITH(objects, assets) \
    "{\"levels\": [{\"scene\": \"Start\", \"objects\": [" objects "], \"assets\": [" assets "]}]}"
// Passed as the assets of the entries with a faulty m_Script reference. The level then does have a
// MonoScript, so the reference fails for its own fault: an unknown ID, a game object in place of a
// script, or a bare number.
#define SCRIPT "{\"class\": \"MonoScript\", \"id\": \"script\"}"

// Each entry is meant to hold a single fault, since the test accepts exactly one message. The
// place in a message is the path from the top of the description, with array positions counted
// from 0; for text that is not JSON it is a line and column counted from 1. The unfinished text of
// the first entry has 12 characters, so the end of input is reported at column 13. For an
// overflowing number the column is that of its last character: "-1e999" takes columns 13 to 18 of
// its line and is reported at 18.
const BadDescription kBadDescriptions[] = {
    {"not JSON", "{\"levels\": [",
     "Invalid content description: it is not JSON (parse error at line 1, column 13: syntax error while parsing "
     "value - unexpected end of input; expected '[', '{', or a literal)."},
    {"not an object", "[]",
     "Invalid content description: must be an object with the keys managed, managers, levels, builtin, ownBuiltin, bundles, archives, raw, networkPrefabs"},
    {"unknown key", "{\"levels\": [{\"scene\": \"A\"}], \"scenes\": []}",
     "Invalid content description: has no key 'scenes'; its keys are managed, managers, levels, builtin, ownBuiltin, bundles, archives, raw, networkPrefabs"},
    {"no level", "{\"levels\": []}",
     "Invalid content description at levels: must list at least one level: the first is stored in \"mainData\""},
    {"level without scene", "{\"levels\": [{}]}", "Invalid content description at levels[0]: needs a \"scene\""},
    {"scene not a string", "{\"levels\": [{\"scene\": 3}]}",
     "Invalid content description at levels[0].scene: must be a string"},
    {"unknown level key", "{\"levels\": [{\"scene\": \"A\", \"object\": []}]}",
     "Invalid content description at levels[0]: has no key 'object'; its keys are scene, objects, assets, preload"},
    {"game object without name", LEVEL_WITH("{}", ""),
     "Invalid content description at levels[0].objects[0]: needs a \"name\""},
    {"name with a slash", LEVEL_WITH("{\"name\": \"a/b\"}", ""),
     "Invalid content description at levels[0].objects[0].name: must be a non-empty name without '/'"},
    {"layer out of range", LEVEL_WITH("{\"name\": \"Root\", \"layer\": 32}", ""),
     "Invalid content description at levels[0].objects[0].layer: must be a layer name or an integer from 0 to 31"},
    {"unknown tag", LEVEL_WITH("{\"name\": \"Root\", \"tag\": \"Hero\"}", ""),
     "Invalid content description at levels[0].objects[0].tag: no tag is named 'Hero'"},
    {"unknown layer", LEVEL_WITH("{\"name\": \"Root\", \"layer\": \"Lava\"}", ""),
     "Invalid content description at levels[0].objects[0].layer: no layer is named 'Lava'"},
    {"active not a bool", LEVEL_WITH("{\"name\": \"Root\", \"active\": 1}", ""),
     "Invalid content description at levels[0].objects[0].active: must be true or false"},
    {"unknown class", LEVEL_WITH("{\"name\": \"Root\", \"components\": [{\"class\": \"Camra\"}]}", ""),
     "Invalid content description at levels[0].objects[0].components[0].class: no class is named 'Camra'"},
    {"class without native code", LEVEL_WITH("{\"name\": \"Root\", \"components\": [{\"class\": \"HaloLayer\"}]}", ""),
     "Invalid content description at levels[0].objects[0].components[0].class: the class 'HaloLayer' cannot be "
     "written: this build has no native class for it"},
    {"asset as a component", LEVEL_WITH("{\"name\": \"Root\", \"components\": [{\"class\": \"TextAsset\"}]}", ""),
     "Invalid content description at levels[0].objects[0].components[0].class: 'TextAsset' is not a component "
     "class"},
    {"second transform", LEVEL_WITH("{\"name\": \"Root\", \"components\": [{\"class\": \"Transform\"}]}", ""),
     "Invalid content description at levels[0].objects[0].components[0].class: a game object has one Transform: "
     "give its fields under \"transform\""},
    {"component as an asset", LEVEL_WITH("", "{\"class\": \"Transform\"}"),
     "Invalid content description at levels[0].assets[0].class: the component 'Transform' belongs in a game "
     "object's \"components\""},
    {"manager as an asset", LEVEL_WITH("", "{\"class\": \"TimeManager\"}"),
     "Invalid content description at levels[0].assets[0].class: the global manager 'TimeManager' belongs in "
     "\"managers\""},
    {"fields not an object", LEVEL_WITH("", "{\"class\": \"TextAsset\", \"fields\": []}"),
     "Invalid content description at levels[0].assets[0].fields: must be an object of stored field names and "
     "values"},
    {"unknown field", LEVEL_WITH("{\"name\": \"Root\", \"transform\": {\"fields\": {\"m_Position\": [0, 0, 0]}}}", ""),
     "Invalid content description at levels[0].objects[0].transform.fields: has no field 'm_Position'; its fields "
     "are m_GameObject, m_LocalRotation, m_LocalPosition, m_LocalScale, m_Children, m_Father"},
    {"structure of the wrong kind", LEVEL_WITH("{\"name\": \"Root\", \"transform\": {\"fields\": {\"m_LocalPosition\": \"up\"}}}", ""),
     "Invalid content description at levels[0].objects[0].transform.fields.m_LocalPosition: must be an object with "
     "the fields x, y, z"},
    {"too few values", LEVEL_WITH("{\"name\": \"Root\", \"transform\": {\"fields\": {\"m_LocalScale\": [1, 2]}}}", ""),
     "Invalid content description at levels[0].objects[0].transform.fields.m_LocalScale: takes 3 values in the "
     "order x, y, z; 2 were given"},
    {"number expected", LEVEL_WITH("{\"name\": \"Root\", \"transform\": {\"fields\": {\"m_LocalScale\": [1, \"2\", 3]}}}", ""),
     "Invalid content description at levels[0].objects[0].transform.fields.m_LocalScale.y: must be a number"},
    {"hierarchy link given", LEVEL_WITH("{\"name\": \"Root\", \"transform\": {\"fields\": {\"m_Father\": null}}}", ""),
     "Invalid content description at levels[0].objects[0].transform.fields.m_Father: is set by the hierarchy and "
     "cannot be given"},
    {"owner given", LEVEL_WITH("{\"name\": \"Root\", \"components\": [{\"class\": \"MonoBehaviour\", \"fields\": {\"m_GameObject\": null}}]}", ""),
     "Invalid content description at levels[0].objects[0].components[0].fields.m_GameObject: is set by the game "
     "object and cannot be given"},
    {"boolean expected", LEVEL_WITH("{\"name\": \"Root\", \"components\": [{\"class\": \"MonoBehaviour\", \"fields\": {\"m_Enabled\": 1}}]}", ""),
     "Invalid content description at levels[0].objects[0].components[0].fields.m_Enabled: must be true or false"},
    {"string expected", LEVEL_WITH("", "{\"class\": \"TextAsset\", \"fields\": {\"m_Script\": 5}}"),
     "Invalid content description at levels[0].assets[0].fields.m_Script: must be a string"},
    {"array expected", LEVEL_WITH("", "{\"class\": \"PreloadData\", \"fields\": {\"m_Assets\": {}}}"),
     "Invalid content description at levels[0].assets[0].fields.m_Assets: must be an array"},
    {"integer out of range", "{\"managers\": {\"PlayerSettings\": {\"defaultScreenWidth\": 3000000000}}, \"levels\": [{\"scene\": \"A\"}]}",
     "Invalid content description at managers.PlayerSettings.defaultScreenWidth: must be an integer from "
     "-2147483648 to 2147483647"},
    {"float out of range", LEVEL_WITH("{\"name\": \"Root\", \"transform\": {\"fields\": {\"m_LocalScale\": [1, 1e39, 1]}}}", ""),
     "Invalid content description at levels[0].objects[0].transform.fields.m_LocalScale.y: must be a number from "
     "-3.40282347e+38 to 3.40282347e+38"},
    {"unknown reference", LEVEL_WITH("{\"name\": \"Root\", \"components\": [{\"class\": \"MonoBehaviour\", \"fields\": {\"m_Script\": {\"ref\": \"nothing\"}}}]}", SCRIPT),
     "Invalid content description at levels[0].objects[0].components[0].fields.m_Script.ref: no object has the ID "
     "'nothing' and no game object of this level has that path"},
    {"reference of the wrong class", LEVEL_WITH("{\"name\": \"Root\", \"components\": [{\"class\": \"MonoBehaviour\", \"fields\": {\"m_Script\": {\"ref\": \"Root\"}}}]}", SCRIPT),
     "Invalid content description at levels[0].objects[0].components[0].fields.m_Script: refers to a GameObject "
     "where a MonoScript is expected"},
    {"reference of the wrong form", LEVEL_WITH("{\"name\": \"Root\", \"components\": [{\"class\": \"MonoBehaviour\", \"fields\": {\"m_Script\": 5}}]}", SCRIPT),
     "Invalid content description at levels[0].objects[0].components[0].fields.m_Script: a reference must be null, "
     "{\"ref\": ID or path} or {\"file\": name, \"pathID\": number}"},
    {"unknown reference key", LEVEL_WITH("{\"name\": \"Root\"}", "{\"class\": \"PreloadData\", \"fields\": {\"m_Assets\": [{\"ref\": \"Root\", \"kind\": 1}]}}"),
     "Invalid content description at levels[0].assets[0].fields.m_Assets[0]: a reference has no key 'kind'; its "
     "keys are ref, component"},
    {"missing component", "{\"levels\": [{\"scene\": \"A\", \"objects\": [{\"name\": \"Root\"}], \"preload\": [{\"ref\": \"Root\", \"component\": \"MonoBehaviour\"}]}]}",
     "Invalid content description at levels[0].preload.m_Assets[0].component: 'Root' has no MonoBehaviour "
     "component"},
    {"ambiguous path", "{\"levels\": [{\"scene\": \"A\", \"objects\": [{\"name\": \"Root\"}, {\"name\": \"Root\"}], \"preload\": [{\"ref\": \"Root\"}]}]}",
     "Invalid content description at levels[0].preload.m_Assets[0].ref: the path 'Root' names more than one game "
     "object"},
    {"file reference without path ID", "{\"levels\": [{\"scene\": \"A\", \"preload\": [{\"file\": \"mainData\"}]}]}",
     "Invalid content description at levels[0].preload.m_Assets[0].pathID: must be an integer from 1 to "
     "2147483647"},
    {"ID declared twice", LEVEL_WITH("{\"name\": \"A\", \"id\": \"x\"}, {\"name\": \"B\", \"id\": \"x\"}", ""),
     "Invalid content description at levels[0].objects[1].id: the ID 'x' is declared twice"},
    {"reserved ID", LEVEL_WITH("{\"name\": \"A\", \"id\": \"#1\"}", ""),
     "Invalid content description at levels[0].objects[0].id: must be a non-empty name that does not start with "
     "'#'"},
    {"path ID used twice", LEVEL_WITH("{\"name\": \"A\", \"pathID\": 50}, {\"name\": \"B\", \"pathID\": 50}", ""),
     "Invalid content description at levels[0].objects[1].pathID: the path ID 50 is used twice in 'mainData'"},
    {"preload data's path ID taken", LEVEL_WITH("", "{\"class\": \"TextAsset\", \"pathID\": 1}"),
     "Invalid content description at levels[0].assets[0].pathID: the path ID 1 is used twice in "
     "'sharedassets0.assets'"},
    {"path ID out of range", LEVEL_WITH("{\"name\": \"A\", \"pathID\": 0}", ""),
     "Invalid content description at levels[0].objects[0].pathID: must be an integer from 1 to 2147483647"},
    {"unknown manager", "{\"managers\": {\"Foo\": {}}, \"levels\": [{\"scene\": \"A\"}]}",
     "Invalid content description at managers.Foo: 'Foo' is not a global manager class"},
    {"level list given", "{\"managers\": {\"BuildSettings\": {\"levels\": []}}, \"levels\": [{\"scene\": \"A\"}]}",
     "Invalid content description at managers.BuildSettings.levels: is set from the level list and cannot be given"},
    {"script list given", "{\"managers\": {\"MonoManager\": {\"m_Scripts\": []}}, \"levels\": [{\"scene\": \"A\"}]}",
     "Invalid content description at managers.MonoManager.m_Scripts: is set from the scripts the description "
     "declares and cannot be given"},
    {"a tag named twice", "{\"managers\": {\"TagManager\": {\"tags\": [\"Dancer\", \"\", \"\", \"Judge\", \"Dancer\"]}}, \"levels\": [{\"scene\": \"A\"}]}",
     "Invalid content description at managers.TagManager.tags[4]: names the tag 'Dancer' that "
     "managers.TagManager.tags[0] names too (tags are found by name)"},
    {"a built-in tag named", "{\"managers\": {\"TagManager\": {\"tags\": [\"Dancer\", \"Player\"]}}, \"levels\": [{\"scene\": \"A\"}]}",
     "Invalid content description at managers.TagManager.tags[1]: names the built-in tag 'Player'"},
    {"a layer named twice", "{\"managers\": {\"TagManager\": {\"User Layer 8\": \"Stage\", \"User Layer 12\": \"Stage\"}}, \"levels\": [{\"scene\": \"A\"}]}",
     "Invalid content description at managers.TagManager.User Layer 12: names the layer 'Stage' that "
     "managers.TagManager.User Layer 8 names too (layers are found by name)"},
    {"a built-in layer named", "{\"managers\": {\"TagManager\": {\"User Layer 9\": \"Water\"}}, \"levels\": [{\"scene\": \"A\"}]}",
     "Invalid content description at managers.TagManager.User Layer 9: names the built-in layer 'Water'"},
    {"manager field of the wrong type", "{\"managers\": {\"PlayerSettings\": {\"productName\": 5}}, \"levels\": [{\"scene\": \"A\"}]}",
     "Invalid content description at managers.PlayerSettings.productName: must be a string"},
    {"assembly in a folder", "{\"managed\": [{\"file\": \"../Game.dll\", \"source\": \"Game.dll\"}], \"levels\": [{\"scene\": \"A\"}]}",
     "Invalid content description at managed[0].file: must be a file name without folders"},
    // Cut at the NUL it would name a parent folder, or the same file as another entry.
    {"assembly name with a NUL", "{\"managed\": [{\"file\": \"..\\u0000\", \"source\": \"Game.dll\"}], \"levels\": [{\"scene\": \"A\"}]}",
     "Invalid content description at managed[0].file: must be a file name without folders"},
    {"assembly listed twice", "{\"managed\": [{\"file\": \"Game.dll\", \"source\": \"a\"}, {\"file\": \"Game.dll\", \"source\": \"b\"}], \"levels\": [{\"scene\": \"A\"}]}",
     "Invalid content description at managed[1].file: the file 'Game.dll' is listed twice"},
    {"assembly without source", "{\"managed\": [{\"file\": \"Game.dll\"}], \"levels\": [{\"scene\": \"A\"}]}",
     "Invalid content description at managed[0]: needs a \"file\" and a \"source\""},
    {"a number too large for a double", "{\"levels\": [{\"scene\": \"A\", \"objects\": [{\"name\": \"R\", "
     "\"transform\": {\"fields\": {\"m_LocalScale\": {\"x\": 1e400}}}}]}]}",
     "Invalid content description: it is not JSON (at line 1, column 105: number overflow parsing '1e400')."},
    {"a number too small for a double", "{\"levels\": [{\"scene\": \"A\"}],\n \"builtin\": -1e999}",
     "Invalid content description: it is not JSON (at line 2, column 18: number overflow parsing '-1e999')."},
    {"a key given twice", "{\"levels\": [{\"scene\": \"A\", \"scene\": \"B\"}]}",
     "Invalid content description at levels[0].scene: the key 'scene' is given twice in this object"},
    {"a name holding NUL", LEVEL_WITH("{\"name\": \"Ro\\u0000ot\"}", ""),
     "Invalid content description at levels[0].objects[0].name: must not hold a NUL character"},
    {"an empty scene name", "{\"levels\": [{\"scene\": \"\"}]}",
     "Invalid content description at levels[0].scene: must be a non-empty path without NUL characters"},
    {"a scene name holding NUL", "{\"levels\": [{\"scene\": \"A\\u0000B\"}]}",
     "Invalid content description at levels[0].scene: must be a non-empty path without NUL characters"},
    {"two levels of one scene", "{\"levels\": [{\"scene\": \"A\"}, {\"scene\": \"A\"}]}",
     "Invalid content description at levels[1].scene: names the level 'A' that levels[0].scene names too (levels "
     "are found by the file name, ignoring case)"},
    {"two levels of one name in other folders",
     "{\"levels\": [{\"scene\": \"Assets/Menu.scene\"}, {\"scene\": \"B\"}, {\"scene\": \"Other/menu.scene\"}]}",
     "Invalid content description at levels[2].scene: names the level 'menu' that levels[0].scene names too (levels "
     "are found by the file name, ignoring case)"},
    {"a preload entry of a file the description does not make",
     "{\"levels\": [{\"scene\": \"A\", \"preload\": [{\"file\": \"sharedassets0.assets\", \"pathID\": 1}, "
     "{\"file\": \"Library/orvun default resources\", \"pathID\": 5}]}]}",
     "Invalid content description at levels[0].preload.m_Assets[1].file: the description makes no file "
     "'Library/orvun default resources'"},
#define MESH(fields) LEVEL_WITH("", "{\"class\": \"Mesh\", \"fields\": {" fields "}}")
#define TRIANGLE "\"vertices\": [[0, 0, 0], [1, 0, 0], [0, 1, 0]]"
    {"mesh normals of another count", MESH(TRIANGLE ", \"normals\": [[0, 0, 1]]"),
     "Invalid content description at levels[0].assets[0].fields.normals: has 1 entries for 3 vertices"},
    {"mesh vertex of two numbers", MESH("\"vertices\": [[0, 0]]"),
     "Invalid content description at levels[0].assets[0].fields.vertices[0]: must be an array of 3 numbers"},
    {"mesh geometry without vertices", MESH("\"uv\": [[0, 0]]"),
     "Invalid content description at levels[0].assets[0].fields: a mesh with geometry needs \"vertices\""},
    {"mesh index past the vertices", MESH(TRIANGLE ", \"subMeshes\": [{\"indices\": [0, 1, 3]}]"),
     "Invalid content description at levels[0].assets[0].fields.subMeshes[0].indices: holds a value that is no "
     "vertex index below 3"},
    {"mesh triangles not in threes", MESH(TRIANGLE ", \"subMeshes\": [{\"indices\": [0, 1]}]"),
     "Invalid content description at levels[0].assets[0].fields.subMeshes[0].indices: must hold a multiple of 3 "
     "indices for triangles"},
    {"mesh topology unknown", MESH(TRIANGLE ", \"subMeshes\": [{\"topology\": 6, \"indices\": []}]"),
     "Invalid content description at levels[0].assets[0].fields.subMeshes[0].topology: must be 0 (triangles) to 5 "
     "(points)"},
    {"mesh colour past 1", MESH(TRIANGLE ", \"colors\": [[1, 1, 1, 1], [0, 0, 0, 0], [1.5, 0, 0, 1]]"),
     "Invalid content description at levels[0].assets[0].fields.colors[2]: must be an array of 4 numbers from 0 to 1"},
    {"mesh colour below 0", MESH(TRIANGLE ", \"colors\": [[1, 1, 1, -0.1], [0, 0, 0, 0], [1, 0, 0, 1]]"),
     "Invalid content description at levels[0].assets[0].fields.colors[0]: must be an array of 4 numbers from 0 to 1"},
    {"mesh bone weights of another count", MESH(TRIANGLE ", \"boneWeights\": [[1, 0, 0, 0, 0, 0, 0, 0]]"),
     "Invalid content description at levels[0].assets[0].fields.boneWeights: has 1 entries for 3 vertices"},
    {"mesh bone index negative",
     MESH(TRIANGLE ", \"boneWeights\": [[1, 0, 0, 0, 0, 0, 0, 0], [1, 0, 0, 0, -1, 0, 0, 0], [1, 0, 0, 0, 0, 0, 0, 0]]"),
     "Invalid content description at levels[0].assets[0].fields.boneWeights[1]: holds a bone index that is no whole "
     "number from 0"},
    {"mesh bone index not whole",
     MESH(TRIANGLE ", \"boneWeights\": [[1, 0, 0, 0, 0.5, 0, 0, 0], [1, 0, 0, 0, 0, 0, 0, 0], [1, 0, 0, 0, 0, 0, 0, 0]]"),
     "Invalid content description at levels[0].assets[0].fields.boneWeights[0]: holds a bone index that is no whole "
     "number from 0"},
    {"mesh bind pose of 12 numbers", MESH(TRIANGLE ", \"bindposes\": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0]]"),
     "Invalid content description at levels[0].assets[0].fields.bindposes[0]: must be an array of 16 numbers"},
    {"mesh blend shape without frames", MESH(TRIANGLE ", \"blendShapes\": [{\"name\": \"a\", \"frames\": []}]"),
     "Invalid content description at levels[0].assets[0].fields.blendShapes[0]: must be an object with a \"name\" "
     "and at least one of \"frames\""},
    {"mesh blend frames not rising",
     MESH(TRIANGLE ", \"blendShapes\": [{\"name\": \"a\", \"frames\": [{\"fullWeight\": 50, \"vertices\": []}, "
                   "{\"fullWeight\": 50, \"vertices\": []}]}]"),
     "Invalid content description at levels[0].assets[0].fields.blendShapes[0].frames[1].fullWeight: must be above 0 "
     "and above the frame before"},
    {"mesh blend vertex past the vertices",
     MESH(TRIANGLE ", \"blendShapes\": [{\"name\": \"a\", \"frames\": [{\"fullWeight\": 100, \"vertices\": "
                   "[{\"index\": 3, \"position\": [0, 1, 0]}]}]}]"),
     "Invalid content description at levels[0].assets[0].fields.blendShapes[0].frames[0].vertices[0].index: must be a "
     "vertex index below 3"},
    {"mesh blend delta of two numbers",
     MESH(TRIANGLE ", \"blendShapes\": [{\"name\": \"a\", \"frames\": [{\"fullWeight\": 100, \"vertices\": "
                   "[{\"index\": 0, \"normal\": [0, 1]}]}]}]"),
     "Invalid content description at levels[0].assets[0].fields.blendShapes[0].frames[0].vertices[0].normal[0]: must "
     "be an array of 3 numbers"},
    {"mesh compression unknown", MESH("\"m_MeshCompression\": 9"),
     "Invalid content description at levels[0].assets[0].fields.m_MeshCompression: must be 0 (not packed) or 1, 2 "
     "or 3 (packed ever more coarsely)"},
    {"mesh geometry beside its fields", LEVEL_WITH("", "{\"class\": \"Mesh\", \"obj\": \"a.obj\", \"fields\": {}}"),
     "Invalid content description at levels[0].assets[0]: a Mesh has no key 'obj'; its keys are class, id, pathID, "
     "fields (\"obj\" is given in its \"fields\")"},
#undef TRIANGLE
#undef MESH
    {"reverb preset unknown",
     LEVEL_WITH("{\"name\": \"Root\", \"components\": [{\"class\": \"AudioReverbZone\", \"fields\": {\"m_ReverbPreset\": 99}}]}", ""),
     "Invalid content description at levels[0].objects[0].components[0].fields.m_ReverbPreset: must be a standard "
     "preset from 0 to 26, or 27 for the zone's own room, decay and other fields"},
    {"reverb filter preset below 0",
     LEVEL_WITH("{\"name\": \"Root\", \"components\": [{\"class\": \"AudioReverbFilter\", \"fields\": {\"m_ReverbPreset\": -1}}]}", ""),
     "Invalid content description at levels[0].objects[0].components[0].fields.m_ReverbPreset: must be a standard "
     "preset from 0 to 26, or 27 for the filter's own room, decay and other fields"},
    {"2D body interpolation unknown",
     LEVEL_WITH("{\"name\": \"Root\", \"components\": [{\"class\": \"Rigidbody2D\", \"fields\": {\"m_Interpolate\": 3}}]}", ""),
     "Invalid content description at levels[0].objects[0].components[0].fields.m_Interpolate: must be 0 (none), 1 "
     "(interpolate) or 2 (extrapolate)"},
    {"2D body sleep mode unknown",
     LEVEL_WITH("{\"name\": \"Root\", \"components\": [{\"class\": \"Rigidbody2D\", \"fields\": {\"m_SleepingMode\": 3}}]}", ""),
     "Invalid content description at levels[0].objects[0].components[0].fields.m_SleepingMode: must be 0 (never "
     "sleep), 1 (start awake) or 2 (start asleep)"},
    {"2D body collision detection unknown",
     LEVEL_WITH("{\"name\": \"Root\", \"components\": [{\"class\": \"Rigidbody2D\", \"fields\": {\"m_CollisionDetection\": 2}}]}", ""),
     "Invalid content description at levels[0].objects[0].components[0].fields.m_CollisionDetection: must be 0 "
     "(discrete) or 1 (continuous)"},
    {"render texture format unknown", LEVEL_WITH("", "{\"class\": \"RenderTexture\", \"fields\": {\"m_ColorFormat\": 17}}"),
     "Invalid content description at levels[0].assets[0].fields.m_ColorFormat: must be a render texture format from "
     "0 (ARGB32) to 16 (R8)"},
    {"render texture depth unknown", LEVEL_WITH("", "{\"class\": \"RenderTexture\", \"fields\": {\"m_DepthFormat\": 3}}"),
     "Invalid content description at levels[0].assets[0].fields.m_DepthFormat: must be 0 (no depth), 1 (16-bit) or 2 "
     "(24-bit with stencil)"},
    {"unknown key of an asset", LEVEL_WITH("", "{\"class\": \"TextAsset\", \"words\": \"x\"}"),
     "Invalid content description at levels[0].assets[0]: a TextAsset has no key 'words'; its keys are class, id, "
     "pathID, fields, text"},
    {"unknown key of a clip", LEVEL_WITH("", "{\"class\": \"AudioClip\", \"audio\": \"a.wav\", \"volume\": 1}"),
     "Invalid content description at levels[0].assets[0]: an AudioClip has no key 'volume'; its keys are class, id, "
     "pathID, fields, audio, loadMode, 3D"},
    {"unknown key of a component",
     LEVEL_WITH("{\"name\": \"Root\", \"components\": [{\"class\": \"MeshRenderer\", \"materials\": []}]}", ""),
     "Invalid content description at levels[0].objects[0].components[0]: a MeshRenderer has no key 'materials'; its "
     "keys are class, id, pathID, fields"},
    {"unknown key of a game object", LEVEL_WITH("{\"name\": \"Root\", \"component\": []}", ""),
     "Invalid content description at levels[0].objects[0]: a game object has no key 'component'; its keys are name, "
     "id, pathID, active, layer, tag, transform, components, children"},
    {"unknown key of a transform", LEVEL_WITH("{\"name\": \"Root\", \"transform\": {\"position\": [0, 0, 0]}}", ""),
     "Invalid content description at levels[0].objects[0].transform: a Transform has no key 'position'; its keys are "
     "id, pathID, fields"},
    {"assembly name with a line break", "{\"managed\": [{\"file\": \"Game\\n.dll\", \"source\": \"Game.dll\"}], \"levels\": [{\"scene\": \"A\"}]}",
     "Invalid content description at managed[0].file: must be a file name without line breaks"},
};
}  // namespace

// A relative file that is nowhere says where it was looked for and how to point the tool at it.
TEST_F(ContentTest, AMissingFileNamesTheFoldersSearchedAndTheSearchItNeeds)
{
    // The source is a bare relative name that is in none of the folders, so each of them is tried
    // and must be listed in the message.
    const std::string description =
        "{\"managed\": [{\"file\": \"Game.dll\", \"source\": \"missing.dll\"}], \"levels\": [{\"scene\": \"A\"}]}";
    // The message is split around the one part that differs between the two rounds, the text about
    // the --search folders.
    const std::string start = "Invalid content description at managed[0].source: the file 'missing.dll' was not found "
                              "next to the description (" + m_Sources.descriptionFolder + ") nor in ";
    const std::string end = "; name the folder that holds it with --search FOLDER";
    // A copy, so that clearing its list leaves the fixture's own sources with their search folder
    // for the other round.
    ContentSources lone = m_Sources;
    lone.searchFolders.clear();
    // Both pairs must have the same type for the braced list to work, which is why the second text
    // is wrapped in std::string: as a bare literal it would make a pair with a const char* and the
    // loop would not compile.
    for (const auto& [sources, searched] :
         {std::pair{m_Sources, "the --search folders (" + std::string(ORVUN_MANAGED_DIR) + ")"},
          std::pair{lone, std::string("a --search folder (none was given)")}})
    {
        LogCapture log;
        EXPECT_FALSE(BuildContentFromText(description, sources, m_Data));
        EXPECT_EQ(std::vector<std::string>{start + searched + end}, log.Messages());
    }
}

// A good build is made first and serves as the reference for the whole table: no entry may change
// it or leave anything beside it, and the entries run one after another against the same folder.
TEST_F(ContentTest, BadDescriptionsAreReportedAndLeaveTheFolderAsItWas)
{
    ASSERT_TRUE(Build(MinimalDescription()));
    std::string before;
    // The bytes of one output file stand for the build. They are read once, before the loop, so
    // damage done by an early entry is not taken for the good state by a later one.
    ASSERT_TRUE(ReadWholeFile(before, DataPath("mainData")));
    for (const BadDescription& bad : kBadDescriptions)
    {
        SCOPED_TRACE(bad.name);
        // A new capture for each entry, so a message left from the entry before cannot satisfy or
        // spoil the comparison.
        LogCapture log;
        EXPECT_FALSE(BuildContentFromText(bad.description, m_Sources, m_Data));
        // Comparing the whole list also catches a second message. A fault has to be reported once,
        // not followed by others that it causes.
        EXPECT_EQ(std::vector<std::string>{bad.message}, log.Messages());
        // Nothing half-built is left beside the folder, and the folder keeps the last good build.
        EXPECT_EQ((std::vector<std::string>{"Data"}), List(m_Folder / "Bundle"));
        std::string after;
        ASSERT_TRUE(ReadWholeFile(after, DataPath("mainData")));
        // Compared as a bool on purpose of readable output: EXPECT_EQ would print both binary
        // files when they differ.
        EXPECT_TRUE(before == after) << "the last good build was changed";
    }
}

// The ends of every checked range are taken.
TEST_F(ContentTest, ValuesAtTheEndsOfTheirRangesAreTaken)
{
    // One round uses the lowest value each field takes and the other the highest. The values just
    // outside are found in kBadDescriptions: for the reverb preset, for instance, -1 is refused
    // where 0 is taken here.
    for (const int high : {0, 1})
    {
        SCOPED_TRACE(high ? "high ends" : "low ends");
        json description = MinimalDescription();
        // 27 is the highest value although the standard presets end at 26: it stands for the
        // component's own reverb fields, as the messages in the table say.
        description["levels"][0]["objects"][0]["components"] = json::array(
            {json{{"class", "AudioReverbZone"}, {"fields", {{"m_ReverbPreset", high ? 27 : 0}}}},
             json{{"class", "AudioReverbFilter"}, {"fields", {{"m_ReverbPreset", high ? 27 : 0}}}}});
        // The colour format runs from 0 to 16, the depth format from 0 to 2 and the mesh
        // compression from 0 to 3. The mesh has three colours because it has three vertices;
        // another count would be refused before the range of a colour mattered.
        description["levels"][0]["assets"] = json::array(
            {json{{"class", "RenderTexture"}, {"fields", {{"m_ColorFormat", high ? 16 : 0}, {"m_DepthFormat", high ? 2 : 0}}}},
             json{{"class", "Mesh"},
                  {"fields", {{"m_MeshCompression", high ? 3 : 0},
                              {"vertices", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                              {"colors", {{high, high, high, high}, {0, 0, 0, 0}, {1, 1, 1, 1}}}}}}});
        LogCapture log;
        // The log is added to the failure text, since the returned false alone would not tell
        // which of the fields was refused.
        EXPECT_TRUE(Build(description)) << log.AllText();
    }
}

// Read one nested call per level, a deep hierarchy would overflow the stack; so would JSON values
// nested deeply anywhere, which the reader refuses before anything walks them.
TEST_F(ContentTest, HierarchiesNestedTooDeeplyAreRefused)
{
    struct Case
    {
        // The number of game objects on the one path from the level down, counting both the first
        // and the innermost.
        size_t depth;
        bool builds;
    };
    // 500 is the deepest hierarchy that is taken and 501 the first that is refused. 50000 runs
    // into the other limit, the one on nested JSON values, and would overflow the stack if
    // anything walked it with nested calls.
    for (const Case& c : {Case{500, true}, Case{501, false}, Case{50000, false}})
    {
        SCOPED_TRACE(c.depth);
        // Written as text: the JSON library writes nested values by nested calls too.
        std::string description = "{\"levels\": [{\"scene\": \"A\", \"objects\": [";
        // Opens depth - 1 parents; the object without children that follows is the last level. For
        // a depth of 500 that makes 499 parents and 1 leaf.
        for (size_t i = 1; i < c.depth; ++i)
            description += "{\"name\": \"a\", \"children\": [";
        description += "{\"name\": \"a\"}";
        // Must run as often as the loop that opened the parents. With the brackets unbalanced the
        // text would be refused as broken JSON and the depth limits would not be reached.
        for (size_t i = 1; i < c.depth; ++i)
            description += "]}";
        description += "]}]}";
        LogCapture log;
        EXPECT_EQ(c.builds, BuildContentFromText(description, m_Sources, m_Data));
        // Stays empty for the hierarchy that builds, so the comparison at the end also demands
        // that a good build logs nothing.
        std::vector<std::string> expected;
        // The 599th game object is the 1201st value on its path.
        const int reported = c.depth == 501 ? 500 : 598;
        // The path of the first game object; each ".children[0]" goes one object deeper. The whole
        // description, "levels", the level and "objects" are values 1 to 4, and from there an
        // object and its "children" array add two a level, so object n is value 2n + 3. That gives
        // 1201 for n = 599, which is 598 steps below the first.
        std::string path = "levels[0].objects[0]";
        for (int i = 0; i < reported; ++i)
            path += ".children[0]";
        // At a depth of 501 the innermost object is value 2 * 501 + 3 = 1005, still within the
        // 1200 values allowed, so the limit on game objects answers. 500 steps lead from the first
        // object to the 501st.
        if (c.depth == 501)
            expected.push_back("Invalid content description at " + path + ": is nested below 500 levels of game objects");
        else if (!c.builds)
            expected.push_back("Invalid content description at " + path + ": is nested deeper than 1200 levels");
        EXPECT_EQ(expected, log.Messages());
    }
}

TEST_F(ContentTest, ValuesNestedTooDeeplyAnywhereAreRefusedWithTheirPlace)
{
    // One place is the value of a manager's field and the other a field of an object's transform,
    // so the limit is shown to hold outside game object hierarchies as well.
    for (const char* place : {"managers", "fields"})
    {
        SCOPED_TRACE(place);
        // The brackets are balanced, so the text is valid JSON and its depth is what gets refused.
        // Neither field takes such an array, but the depth is reported before the type of the
        // value is looked at.
        const std::string deep = std::string(200000, '[') + std::string(200000, ']');
        const std::string description =
            std::string(place) == "managers"
                ? "{\"managers\": {\"PlayerSettings\": {\"productName\": " + deep + "}}, \"levels\": [{\"scene\": \"A\"}]}"
                : "{\"levels\": [{\"scene\": \"A\", \"objects\": [{\"name\": \"R\", \"transform\": {\"fields\": "
                  "{\"m_LocalScale\": " + deep + "}}}]}]}";
        LogCapture log;
        EXPECT_FALSE(BuildContentFromText(description, m_Sources, m_Data));
        // Has to be an ASSERT, because the next line takes the first message and there would be
        // none in an empty list.
        ASSERT_EQ(1u, log.Messages().size());
        const std::string message = log.Messages()[0];
        // Only the start of the path is compared. The full path repeats "[0]" until the limit is
        // passed, and the number of repeats depends on how deep the field itself lies.
        const std::string start = std::string(place) == "managers"
                                      ? "Invalid content description at managers.PlayerSettings.productName[0][0]"
                                      : "Invalid content description at levels[0].objects[0].transform.fields.m_LocalScale[0]";
        // A position of 0 means that the message begins with the expected text; find alone would
        // accept it anywhere.
        EXPECT_EQ(0u, message.find(start)) << message.substr(0, 200);
        // The end of the path and the reason are checked together, so the message must close with
        // the exact place. Failures print only the first 200 characters, as the path runs to
        // thousands.
        EXPECT_NE(std::string::npos, message.find("[0]: is nested deeper than 1200 levels")) << message.substr(0, 200);
    }
}

TEST_F(ContentTest, AMissingSearchFolderIsReported)
{
    // Replaces the fixture's search folder with one that was never made. The description itself is
    // good, so nothing else can be the cause of the refusal.
    m_Sources.searchFolders = {m_Folder / "none"};
    LogCapture log;
    EXPECT_FALSE(Build(MinimalDescription()));
    // The / binds tighter than the +, so the folder is joined with "none" and the rest of the
    // sentence in one step, and only then put behind the opening words. The result is the path of
    // the folder followed by the text.
    EXPECT_EQ(std::vector<std::string>{"The search folder '" + m_Folder / "none' given with --search does not exist."},
              log.Messages());
    // Even the parent of the destination is absent, so the search folders are checked before any
    // folder is created.
    EXPECT_FALSE(IsDirectory(m_Folder / "Bundle")) << "nothing was made";
}

// Building replaces the destination and deletes what it held: only a new folder, an empty one or
// one an earlier build made is built into. Whatever is refused is left exactly as it was.
TEST_F(ContentTest, DestinationsTheToolMayNotReplaceAreRefused)
{
    // Sets up one folder for each reason to refuse: "work" becomes the working folder, "user"
    // holds a foreign file, "file" is no folder, and "earlier" is a real build with a foreign file
    // in it. Each has content that would be lost if it were replaced.
    const std::string working = m_Folder / "work";
    ASSERT_TRUE(CreateDirectory(working));
    ASSERT_TRUE(WriteBytesToFile("keep", 4, working + "/notes.txt"));
    const std::string user = m_Folder / "user";
    ASSERT_TRUE(CreateDirectory(user));
    // The folder's only content is a file whose name starts with a dot. A check that passed over
    // such names would take the folder for an empty one and replace it.
    ASSERT_TRUE(WriteBytesToFile("keep", 4, user + "/.hidden"));
    ASSERT_TRUE(WriteBytesToFile("keep", 4, m_Folder / "file"));
    const std::string earlier = m_Folder / "earlier";
    ASSERT_TRUE(BuildContentFromText(MinimalDescription().dump(), m_Sources, earlier));
    // Written after the build, so the manifest does not list it. Its name looks like one of the
    // game's level files, which must not be enough: what counts is the list of files the earlier
    // build wrote.
    ASSERT_TRUE(WriteBytesToFile("mine", 4, earlier + "/level7.txt"));
    // The working folder belongs to the whole process, so it is remembered here and set back after
    // the loop; otherwise later tests would run inside a folder of this one.
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(working);
    struct Case
    {
        // Passed to the builder exactly as written and repeated in the message in the same form,
        // which is why "." and "/.." are not resolved in the expected texts.
        std::string destination;
        std::string message;
    };
    // The parent folder is refused as well as the working folder itself, because replacing it
    // would take "work" with it. The name of 300 characters exceeds the 255 bytes that common file
    // systems allow, so resolving it fails with the system's own words. As / binds tighter than +,
    // a text such as "file' exists and is no folder" is joined to the folder first and then put
    // behind the opening words.
    const Case cases[] = {
        {"", "No destination folder was given: the path is empty."},
        {".", "The destination '.' must name a folder, not '.' or '..'."},
        {working + "/..", "The destination '" + working + "/..' must name a folder, not '.' or '..'."},
        {working, "The destination '" + working + "' is the working folder or holds it; it is left as it is."},
        {m_Folder.Path(), "The destination '" + m_Folder.Path() + "' is the working folder or holds it; it is left as it is."},
        {user, "The destination '" + user +
                   "' holds what this tool did not build (it has no 'orvun-content.manifest' listing what an earlier "
                   "build wrote); it is left as it is (give a new or empty folder)."},
        {earlier, "The destination '" + earlier +
                      "' holds 'level7.txt', which this tool did not build; it is left as it is (give a new or empty "
                      "folder)."},
        {m_Folder / "file", "The destination '" + m_Folder / "file' exists and is no folder; it is left as it is."},
        {m_Folder / std::string(300, 'a'), "The destination '" + m_Folder / std::string(300, 'a') +
                                                "' cannot be resolved (File name too long); it is left as it is."},
    };
    // Only EXPECTs are used in this loop. A failed ASSERT would leave the test at once and skip
    // the line that sets the working folder back.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.destination);
        LogCapture log;
        // The description is the good minimal one in each round, so a refusal can come only from
        // the destination.
        EXPECT_FALSE(BuildContentFromText(MinimalDescription().dump(), m_Sources, c.destination));
        EXPECT_EQ(std::vector<std::string>{c.message}, log.Messages());
    }
    std::filesystem::current_path(previous);
    // The description's own folder, from elsewhere.
    ContentSources inside = m_Sources;
    // The folder "descriptions" is never created: the path alone places the description inside
    // "user". That folder also lacks a manifest, so the expected message shows that the
    // description's folder is looked at before what the destination holds.
    inside.descriptionFolder = user + "/descriptions";
    {
        LogCapture log;
        EXPECT_FALSE(BuildContentFromText(MinimalDescription().dump(), inside, user));
        EXPECT_EQ(std::vector<std::string>{"The destination '" + user +
                                           "' holds the content description; it is left as it is."},
                  log.Messages());
    }
    // Checked after all the refusals together. The list must name the four entries made at the
    // start and nothing else, so a leftover from any refused build would show.
    EXPECT_EQ((std::vector<std::string>{"earlier", "file", "user", "work"}), List(m_Folder.Path())) << "nothing was added";
    EXPECT_EQ((std::vector<std::string>{"notes.txt"}), List(working));
    // Looked for by its own path, since this is the file that a wrong "empty folder" decision
    // would have deleted.
    EXPECT_TRUE(IsRegularFile(user + "/.hidden"));
    // The foreign file and the three files of the real build are all still there: the build was
    // refused as a whole and not merged into the folder or cleared of its own files.
    EXPECT_EQ((std::vector<std::string>{"level7.txt", "mainData", "orvun-content.manifest", "sharedassets0.assets"}),
              List(earlier));
    // An empty folder is built into.
    ASSERT_TRUE(CreateDirectory(m_Folder / "empty"));
    // The counterpart of the refusals: a folder that exists but holds nothing has nothing to lose,
    // so no manifest is asked for.
    EXPECT_TRUE(BuildContentFromText(MinimalDescription().dump(), m_Sources, m_Folder / "empty"));
}

// A link to an earlier build cannot be moved aside like the folder itself: it is refused up front,
// and neither the link, nor the build it leads to, nor the folder beside it are touched.
TEST_F(ContentTest, ADestinationThatIsALinkIsRefusedAndLeftAsItIs)
{
    // The link leads to a folder that would be accepted if it were named directly, as it holds
    // nothing but an earlier build. The refusal is therefore due to the link alone.
    const std::string earlier = m_Folder / "earlier";
    ASSERT_TRUE(BuildContentFromText(MinimalDescription().dump(), m_Sources, earlier));
    const std::string link = m_Folder / "link";
    // This overload throws when the link cannot be made, so the test fails here and does not go on
    // with a destination that does not exist.
    std::filesystem::create_directory_symlink(earlier, link);
    LogCapture log;
    EXPECT_FALSE(BuildContentFromText(MinimalDescription().dump(), m_Sources, link));
    EXPECT_EQ(std::vector<std::string>{"The destination '" + link +
                                       "' is a symbolic link; give the folder it leads to. It is left as it is."},
              log.Messages());
    // The link itself is in the list, and there is no third entry that a half-finished build would
    // have left beside it.
    EXPECT_EQ((std::vector<std::string>{"earlier", "link"}), List(m_Folder.Path())) << "nothing was added";
    // The list of names cannot tell a link from a folder that took its place, so the kind of the
    // entry is checked too.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ((std::vector<std::string>{"mainData", "orvun-content.manifest", "sharedassets0.assets"}), List(earlier));
}

TEST_F(ContentTest, FilesWithLoadedObjectsAreNotRebuilt)
{
    ASSERT_TRUE(Build(MinimalDescription()));
    std::string before;
    ASSERT_TRUE(ReadWholeFile(before, DataPath("mainData")));
    // The object is loaded from the finished build and stays loaded during the second one. Nothing
    // in this test unloads it, because its presence is the condition being tested.
    ASSERT_NE(nullptr, Load("mainData", 1));
    LogCapture log;
    EXPECT_FALSE(Build(MinimalDescription()));
    // The message names the first file affected and the object by its path ID, the same pair that
    // was given to Load above.
    EXPECT_EQ(std::vector<std::string>{"Cannot build 'mainData' while its object of path ID 1 is loaded."},
              log.Messages());
    std::string after;
    ASSERT_TRUE(ReadWholeFile(after, DataPath("mainData")));
    // The second description equals the first, so equal bytes alone would not prove much; together
    // with the refusal above and the folder list below they show that the earlier build is still
    // in place.
    EXPECT_TRUE(before == after);
    EXPECT_EQ((std::vector<std::string>{"Data"}), List(m_Folder / "Bundle"));
}

namespace
{
// Satisfies the resolver that FieldOverlay asks for. The type tree of the test below has no
// reference field, so the answer of 0 never matters to a result.
struct NoReferences : ReferenceResolver
{
    int Resolve(const nlohmann::json&, const std::string&, const std::string&) const override { return 0; }
};
}  // namespace

// Values the tool makes itself (tag and layer numbers looked up by name) are signed JSON integers;
// they are range-checked at both ends like the parsed ones.
TEST(FieldOverlayTest, SignedIntegersAboveTheFieldsRangeAreRefused)
{
    // A tree of one root with a single field of one byte, the smallest that can show a range
    // check. The stored type gives the range, 0 to 255 for UInt8, whatever the type of the JSON
    // number.
    TypeTree root;
    root.m_Type = "Base";
    root.m_Name = "Base";
    TypeTree& field = root.AddChild();
    field.m_Type = "UInt8";
    field.m_Name = "m_Value";
    field.m_ByteSize = 1;
    // The stored value before the change. 7 differs from the one accepted value, 255, so an
    // overlay that merely copied the old bytes would not pass.
    const std::vector<UInt8> stored{7};
    NoReferences resolver;
    struct Case
    {
        nlohmann::json value;
        // An int, wider than the field, so that -1 can mark a refusal without being mistaken for a
        // byte value.
        int expected;  // -1: refused
    };
    // The library keeps signed and unsigned integers as different kinds of value, and its parser
    // makes unsigned ones of numbers without a minus sign, so a signed 300 comes only from code.
    // Cut down to a byte, 300 would become 44 and -1 would become 255, both of which look like
    // good values.
    const Case cases[] = {{nlohmann::json(std::int64_t{255}), 255},
                          {nlohmann::json(std::int64_t{300}), -1},
                          {nlohmann::json(std::int64_t{-1}), -1},
                          {nlohmann::json(std::uint64_t{300}), -1}};
    for (const Case& c : cases)
    {
        // The signed and the unsigned 300 print the same text, so the trace does not tell these
        // two cases apart.
        SCOPED_TRACE(c.value.dump());
        // New for each case, so bytes written by the case before cannot be taken for the result of
        // this one.
        std::vector<UInt8> out;
        try
        {
            FieldOverlay(resolver, stored, out).Apply(root, nlohmann::json{{"m_Value", c.value}}, "fields");
            EXPECT_EQ(std::vector<UInt8>{static_cast<UInt8>(c.expected)}, out);
            // Needed beside the line above: the cast turns an expected -1 into 255, and that is
            // also what -1 becomes when it is wrongly cut to a byte. The bytes would then agree,
            // and only this check shows that the value should have been refused.
            EXPECT_NE(-1, c.expected);
        }
        catch (const DescriptionError& error)
        {
            // Fails when the good value 255 is refused, since an exception for it would otherwise
            // skip both checks in the try block and go unnoticed.
            EXPECT_EQ(-1, c.expected);
            // The place is made from the "fields" given to Apply and the name of the field, and
            // both ends of the range appear whichever of them was passed.
            EXPECT_EQ("Invalid content description at fields.m_Value: must be an integer from 0 to 255", error.Message());
        }
    }
}
