/*
 * Parses OBJ text line by line into shared vertices and index lists per sub-mesh, then writes them
 * as JSON arrays. ReadObjGeometry splits each line into tokens for one Reader, which keeps the
 * current group, sub-mesh and corner form from line to line. A face looks its corners up in the
 * positions, uvs and normals read so far, so these must come before the faces that use them. A
 * fault at any depth is thrown as ObjError and caught in ReadObjGeometry, which adds the line
 * number; the JSON is built only after the whole text has been read.
 */
#include "Tools/Content/ObjReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

using nlohmann::json;

namespace
{
// A limit on the count, so the highest index a face can get is 65534.
constexpr size_t kMaxVertices = 65535;

// Carries only the reason, because the code that throws it does not know the line.
struct ObjError
{
    std::string reason;
};

[[noreturn]] void Refuse(const std::string& reason)
{
    throw ObjError{reason};
}

// The whole token must be a finite number: "1.5x" stops at the x and is refused, "nan" and "inf"
// parse but are not finite, and "1e50" overflows a float to infinity.
float Number(const std::string& token)
{
    char* end = nullptr;
    const float value = std::strtof(token.c_str(), &end);
    if (token.empty() || *end != '\0' || !std::isfinite(value))
        Refuse("bad number '" + token + "'");
    return value;
}

// 1-based, or negative counting back from the last of count elements; answers a 0-based index.
int Index(const std::string& token, size_t count, const char* what)
{
    char* end = nullptr;
    const long value = std::strtol(token.c_str(), &end, 10);
    if (token.empty() || *end != '\0')
        Refuse("bad index '" + token + "'");
    if (value == 0)
        Refuse(std::string("index 0 of a ") + what + " (indices start at 1)");
    // With 5 elements defined, "1" gives 0 and "5" gives 4, while "-1" gives 4 and "-5" gives 0;
    // "6" and "-6" fall outside and are refused. The count is that of the elements read so far, so
    // a negative index depends on where the face stands.
    const long index = value > 0 ? value - 1 : long(count) + value;
    if (index < 0 || index >= long(count))
        Refuse(std::string(what) + " index " + token + " is out of range (" + std::to_string(count) + " defined)");
    return int(index);
}

struct Reader
{
    // One entry for each statement, holding all its numbers, including an optional extra one that
    // Geometry does not read.
    std::vector<std::vector<float>> positions, uvs, normals;
    // -1 until the first face: 0 "v", 1 "v/vt", 2 "v//vn", 3 "v/vt/vn".
    int form = -1;
    // A corner is one vertex per group it is used in, so every vertex belongs to one group.
    std::map<std::tuple<int, int, int, size_t>, uint32_t> corners;
    // The keys of corners in the order they were first met; the position in this list is the
    // vertex's index in the mesh.
    std::vector<std::tuple<int, int, int, size_t>> vertices;
    // Group names in first-use order; faces before any "g" are in "default".
    std::vector<std::string> groups{"default"};
    size_t group = 0;
    // Set by any "g" statement, even a bare one; without it no "groups" array is written.
    bool grouped = false;
    // From material name to its index in subMeshes.
    std::map<std::string, size_t> materials;
    std::vector<std::vector<uint32_t>> subMeshes;
    // The sub-mesh that takes new faces, meaningful only once materialOpen is true.
    size_t current = 0;
    bool materialOpen = false;

    // tokens[0] is the keyword, so the count of numbers is one less than the size; the size is at
    // least 1, so the subtraction cannot wrap.
    std::vector<float> Numbers(const std::vector<std::string>& tokens, size_t least, size_t most)
    {
        if (tokens.size() - 1 < least || tokens.size() - 1 > most)
            Refuse("'" + tokens[0] + "' takes " + std::to_string(least) +
                   (least == most ? "" : " to " + std::to_string(most)) + " numbers");
        std::vector<float> values;
        for (size_t i = 1; i < tokens.size(); ++i)
            values.push_back(Number(tokens[i]));
        return values;
    }

    uint32_t Corner(const std::string& token)
    {
        const size_t first = token.find('/');
        const size_t second = first == std::string::npos ? std::string::npos : token.find('/', first + 1);
        // "7/2" has no second slash, so it has a uv and form 1. In "7//3" the slashes are at 1 and
        // 2, and 2 > 2 fails, so there is no uv and the form is 2. In "7/2/3" they are at 1 and 3,
        // which gives form 3.
        const bool hasUv = first != std::string::npos && (second == std::string::npos || second > first + 1);
        const bool hasNormal = second != std::string::npos;
        const int cornerForm = (hasUv ? 1 : 0) + (hasNormal ? 2 : 0);
        if (form == -1)
            form = cornerForm;
        else if (form != cornerForm)
            Refuse("corner '" + token + "' mixes corner forms with the faces before it");
        const int v = Index(token.substr(0, first), positions.size(), "vertex");
        const int vt = hasUv ? Index(token.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                                         : second - first - 1),
                                     uvs.size(), "texture coordinate")
                             : -1;
        const int vn = hasNormal ? Index(token.substr(second + 1), normals.size(), "normal") : -1;
        // The key holds resolved indices, so "5" and "-1" with 5 positions defined are the same
        // corner. A part the form lacks is -1.
        const auto key = std::make_tuple(v, vt, vn, group);
        const auto found = corners.find(key);
        if (found != corners.end())
            return found->second;
        // Checked only after the lookup failed, so a full mesh can still reuse the vertices it
        // has.
        if (vertices.size() == kMaxVertices)
            Refuse("more than 65535 distinct corners; a mesh holds at most 65535 vertices");
        vertices.push_back(key);
        corners.emplace(key, uint32_t(vertices.size() - 1));
        return uint32_t(vertices.size() - 1);
    }

    void Face(const std::vector<std::string>& tokens)
    {
        if (tokens.size() < 4)
            Refuse("a face needs at least 3 corners");
        // All corners are resolved before any triangle is added. For a quad the fan below gives
        // (0, 2, 1) and (0, 3, 2) of its corners; n corners make n - 2 triangles.
        std::vector<uint32_t> polygon;
        for (size_t i = 1; i < tokens.size(); ++i)
            polygon.push_back(Corner(tokens[i]));
        if (!materialOpen)
        {
            // Faces before any "usemtl" form the first sub-mesh.
            materialOpen = true;
            // This sub-mesh gets no entry in materials, so no later "usemtl" can return to it.
            current = subMeshes.size();
            subMeshes.emplace_back();
        }
        // The engine's axes mirror x, so each fan triangle is wound the other way.
        for (size_t i = 1; i + 1 < polygon.size(); ++i)
            subMeshes[current].insert(subMeshes[current].end(), {polygon[0], polygon[i + 1], polygon[i]});
    }

    void Statement(const std::vector<std::string>& tokens)
    {
        const std::string& keyword = tokens[0];
        if (keyword == "v")
            positions.push_back(Numbers(tokens, 3, 4));
        else if (keyword == "vt")
            uvs.push_back(Numbers(tokens, 2, 3));
        else if (keyword == "vn")
            normals.push_back(Numbers(tokens, 3, 3));
        else if (keyword == "f")
            Face(tokens);
        else if (keyword == "usemtl")
        {
            if (tokens.size() != 2)
                Refuse("'usemtl' takes one material name");
            // For a name seen before, emplace inserts nothing and answers the old entry, so the
            // faces that follow go on in that material's sub-mesh. For a new name the stored index
            // is the one the emplace_back below fills.
            const auto inserted = materials.emplace(tokens[1], subMeshes.size());
            if (inserted.second)
                subMeshes.emplace_back();
            current = inserted.first->second;
            materialOpen = true;
        }
        else if (keyword == "g")
        {
            // One name; "g" alone goes back to the default group.
            if (tokens.size() > 2)
                Refuse("'g' takes one group name");
            const std::string name = tokens.size() == 2 ? tokens[1] : "default";
            // A name not found gives groups.size(), which becomes a valid index once the name is
            // pushed below.
            group = size_t(std::find(groups.begin(), groups.end(), name) - groups.begin());
            if (group == groups.size())
                groups.push_back(name);
            grouped = true;
        }
        else if (keyword != "o" && keyword != "s" && keyword != "mtllib")
            Refuse("the statement '" + keyword + "' is not supported");
    }

    json Geometry() const
    {
        json result = json::object();
        json positionsOut = json::array(), uvOut = json::array(), normalsOut = json::array();
        json groupsOut = json::array();
        for (const auto& [v, vt, vn, g] : vertices)
        {
            groupsOut.push_back(groups[g]);
            const std::vector<float>& p = positions[size_t(v)];
            positionsOut.push_back({-p[0], p[1], p[2]});
            if (vt >= 0)
                uvOut.push_back({uvs[size_t(vt)][0], uvs[size_t(vt)][1]});
            if (vn >= 0)
                normalsOut.push_back({-normals[size_t(vn)][0], normals[size_t(vn)][1], normals[size_t(vn)][2]});
        }
        result["vertices"] = positionsOut;
        if (grouped)
            result["groups"] = groupsOut;
        // All faces share one corner form, so either each vertex has a uv or none has; the array
        // is empty or as long as the vertices. The same holds for normals.
        if (!uvOut.empty())
            result["uv"] = uvOut;
        if (!normalsOut.empty())
            result["normals"] = normalsOut;
        json subMeshesOut = json::array();
        for (const std::vector<uint32_t>& indices : subMeshes)
            subMeshesOut.push_back({{"topology", 0}, {"indices", indices}});
        result["subMeshes"] = subMeshesOut;
        return result;
    }
};
} // namespace

// geometry is set only on success, errorLine and reason only on failure.
bool ReadObjGeometry(const std::string& text, json& geometry, size_t& errorLine, std::string& reason)
{
    Reader reader;
    std::istringstream lines(text);
    std::string line;
    size_t number = 0;
    try
    {
        while (std::getline(lines, line))
        {
            // Counted before anything on the line can fail, and for blank lines too, so the number
            // matches the text, starting at 1.
            ++number;
            const size_t comment = line.find('#');
            if (comment != std::string::npos)
                line.resize(comment);
            // Splitting on whitespace also drops the carriage return that getline leaves on lines
            // ending in CR LF.
            std::istringstream words(line);
            std::vector<std::string> tokens;
            for (std::string word; words >> word;)
                tokens.push_back(word);
            if (!tokens.empty())
                reader.Statement(tokens);
        }
        if (reader.vertices.empty())
        {
            // No single line is at fault, so the handler below must report 0.
            number = 0;
            Refuse("the file has no faces");
        }
    }
    catch (const ObjError& failure)
    {
        errorLine = number;
        reason = failure.reason;
        return false;
    }
    geometry = reader.Geometry();
    return true;
}
