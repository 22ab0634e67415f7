/*
 * Turns a shader source into a table of its declared property types, then uses such a table to
 * check a material's JSON and lay it out as stored fields. CheckShaderSource has to run first,
 * because MaterialStoredFields looks every property up in the ShaderSourceInfo it returns. No
 * state is kept between calls. A failed check ends in FailAt, which throws, so the code after a
 * check relies on it having passed.
 */
#include "Tools/Content/ShaderContent.h"

#include <climits>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "Tools/Content/DescriptionError.h"

using nlohmann::json;

namespace
{
const char* TypeName(int type)
{
    // Any type not listed counts as a number, the same split as the switch in
    // MaterialStoredFields. A new type that is not a number needs a case in both.
    switch (type)
    {
    case ShaderLab::ParserProperty::kColor: return "a colour";
    case ShaderLab::ParserProperty::kVector: return "a vector";
    case ShaderLab::ParserProperty::kTexture: return "a texture";
    default: return "a number";
    }
}

json NumberPair(const json& value, const std::string& path)
{
    // The size is tested before the elements, since indexing a const json array past its end is
    // not checked. The pair is handed back as given, so integers stay integers.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        FailAt(path, "takes 2 numbers, x and y");
    return value;
}

json TextureValue(const json& value, const std::string& path)
{
    if (!value.is_object())
        FailAt(path, "a texture property takes {\"texture\": reference, \"scale\": [x, y], \"offset\": [x, y]}");
    // Keys the description leaves out keep these values: {"scale": [2, 2]} alone stores a null
    // texture, scale 2, 2 and offset 0, 0.
    json stored = {{"m_Texture", nullptr}, {"m_Scale", {1, 1}}, {"m_Offset", {0, 0}}};
    for (auto it = value.begin(); it != value.end(); ++it)
    {
        if (it.key() == "texture")
            stored["m_Texture"] = it.value();
        else if (it.key() == "scale")
            stored["m_Scale"] = NumberPair(it.value(), path + ".scale");
        else if (it.key() == "offset")
            stored["m_Offset"] = NumberPair(it.value(), path + ".offset");
        else
            FailAt(path, "has no key '" + it.key() + "'; its keys are texture, scale, offset");
    }
    return stored;
}

std::string DeclaredNames(const ShaderSourceInfo& shader)
{
    std::string names;
    // The map is ordered by name, so the message lists properties alphabetically and not in the
    // order of the source.
    for (const auto& property : shader.propertyTypes)
        names += (names.empty() ? "" : ", ") + property.first;
    return names.empty() ? "none" : names;
}
}  // namespace

ShaderSourceInfo CheckShaderSource(const std::string& text, const std::string& fileName, const std::string& path)
{
    ShaderErrors errors;
    std::unique_ptr<ShaderLab::ParserShader> parsed =
        ShaderLab::ParseShaderSource(text.data(), text.size(), kGfxRendererOpenGLES20Mobile, errors);
    // Errors are looked at before the null test, so a failed parse is reported with its line where
    // the parser gave one. Warnings pass, and only the first real error is named.
    for (const ShaderError& error : errors)
        if (!error.warning)
            FailAt(path, fileName + ":" + std::to_string(error.line) + ": " + error.message);
    if (!parsed)
        FailAt(path, fileName + ": the shader language's parser refused the text");
    ShaderSourceInfo info;
    info.text = text;
    info.name = parsed->name;
    // emplace keeps the first entry, so a property name declared twice has the type of its first
    // declaration.
    for (const ShaderLab::ParserProperty& property : parsed->properties)
        info.propertyTypes.emplace(property.name, property.type);
    return info;
}

json MaterialStoredFields(const json& material, const ShaderSourceInfo& shader, const std::string& path)
{
    // The three lists are stored even when the material sets no properties; they are then empty.
    // Properties the shader declares but the material leaves out are not added.
    json saved = {{"m_TexEnvs", json::array()}, {"m_Floats", json::array()}, {"m_Colors", json::array()}};
    if (const auto properties = material.find("properties"); properties != material.end())
    {
        if (!properties->is_object())
            FailAt(path + ".properties", "must be an object of property names and values");
        for (auto it = properties->begin(); it != properties->end(); ++it)
        {
            const std::string at = path + ".properties." + it.key();
            const auto declared = shader.propertyTypes.find(it.key());
            if (declared == shader.propertyTypes.end())
                FailAt(at, "the shader '" + shader.name + "' declares no property of that name; it declares " +
                               DeclaredNames(shader));
            const json key = {{"name", it.key()}};
            const json& value = it.value();
            // The declared type, not the form of the value, picks the list. Colours and vectors
            // share m_Colors: a vector given as [1, 0, 0, 2] lands there as {"first": {"name":
            // ...}, "second": [1, 0, 0, 2]}.
            switch (declared->second)
            {
            case ShaderLab::ParserProperty::kTexture:
                saved["m_TexEnvs"].push_back({{"first", key}, {"second", TextureValue(value, at)}});
                break;
            case ShaderLab::ParserProperty::kColor:
            case ShaderLab::ParserProperty::kVector:
                if (!value.is_array() || value.size() != 4)
                    FailAt(at, std::string("is ") + TypeName(declared->second) + " and takes 4 numbers");
                for (const json& component : value)
                    if (!component.is_number())
                        FailAt(at, std::string("is ") + TypeName(declared->second) + " and takes 4 numbers");
                saved["m_Colors"].push_back({{"first", key}, {"second", value}});
                break;
            default:
                if (!value.is_number())
                    FailAt(at, "is a number property and takes a number");
                saved["m_Floats"].push_back({{"first", key}, {"second", value}});
                break;
            }
        }
    }
    // "shader" must already be known to exist, because operator[] on a const json neither inserts
    // nor checks a missing key.
    json fields = {{"m_Shader", material["shader"]}, {"m_SavedProperties", saved}};
    if (const auto keywords = material.find("keywords"); keywords != material.end())
    {
        if (!keywords->is_array())
            FailAt(path + ".keywords", "must be an array of keyword names");
        for (const json& keyword : *keywords)
            if (!keyword.is_string())
                FailAt(path + ".keywords", "must be an array of keyword names");
        fields["m_ShaderKeywords"] = *keywords;
    }
    // Read as signed, 18446744073709551615 would turn into -1 and be accepted as the shader's
    // queue. A number written with a fraction, such as 2000.0, is refused because it is not an
    // integer type.
    if (const auto queue = material.find("renderQueue"); queue != material.end())
    {
        // Unsigned first: one past the signed range would read as a negative number.
        const bool inRange = queue->is_number_unsigned() ? queue->get<unsigned long long>() <= INT_MAX
                                                         : queue->is_number_integer() && queue->get<long long>() >= -1 &&
                                                               queue->get<long long>() <= INT_MAX;
        if (!inRange)
            FailAt(path + ".renderQueue", "must be an integer from -1 (the shader's queue) to 2147483647");
        fields["m_CustomRenderQueue"] = *queue;
    }
    return fields;
}
