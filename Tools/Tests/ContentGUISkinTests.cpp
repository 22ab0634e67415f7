// A GUI skin as the tool writes it into the built-in resources (a script object of the engine
// assembly, its styles in the style record's stored form), read back field by field through the
// dump tool.

#include <string>

#include "Tools/Tests/ContentFixture.h"
#include "Tools/Tests/ToolPrograms.h"

using nlohmann::json;

namespace
{
// Describes a skin whose m_Script refers to the MonoScript that names the GUISkin class, and whose
// box style refers to the "frame" texture. The assets point to each other by id, while the given
// path IDs fix where they are stored, which lets the test expect 11001 as the background's
// m_PathID. The frame is 2 by 1 pixels at 4 bytes each, hence the 8 in m_CompleteImageSize and the
// eight bytes of image data; these numbers have to change together.
json SkinDescription()
{
    return json::parse(R"({
        "managed": [{"file": "OrvunEngine.dll", "source": "OrvunEngine.dll"},
                    {"file": "ContentTestScripts.dll", "source": "ContentTestScripts.dll"}],
        "managers": {"MonoManager": {"m_AssemblyNames": ["OrvunEngine.dll", "", "ContentTestScripts.dll"]}},
        "levels": [{"scene": "Assets/Start.scene", "objects": [{"name": "Root"}]}],
        "builtin": [
            {"class": "MonoScript", "id": "skinScript", "pathID": 12001,
             "fields": {"m_Name": "GUISkin", "m_ClassName": "GUISkin", "m_Namespace": "OrvunEngine",
                        "m_AssemblyName": "OrvunEngine.dll"}},
            {"class": "Texture2D", "id": "frame", "pathID": 11001, "fields": {"m_Name": "Frame", "m_Width": 2, "m_Height": 1,
             "m_CompleteImageSize": 8, "m_TextureFormat": 4, "m_ImageCount": 1, "m_TextureDimension": 2,
             "image data": [255, 0, 0, 255, 0, 0, 255, 255]}},
            {"class": "MonoBehaviour", "id": "skin", "pathID": 11000, "fields": {
                "m_Script": {"ref": "skinScript"}, "m_Name": "Plain",
                "m_Box": {"m_Name": "box", "m_Normal": {"m_Background": {"ref": "frame"}, "m_TextColor": [1, 0.5, 0.25, 1]},
                          "m_Border": {"m_Left": 6, "m_Right": 5, "m_Top": 4, "m_Bottom": 3}, "m_Alignment": 4,
                          "m_WordWrap": true, "m_FixedHeight": 20},
                "m_CustomStyles": [{"m_Name": "title", "m_FontSize": 18}],
                "m_Settings": {"m_CursorFlashSpeed": 0, "m_SelectionColor": [0, 1, 0, 1]}}}
        ]
    })");
}
}  // namespace

// Works on the dump's printed text instead of loaded objects, so it depends on the dump's
// indentation and number format as well as on the stored values.
TEST_F(ContentTest, AGUISkinWrittenByTheToolReadsBackFieldByField)
{
    ASSERT_TRUE(Build(SkinDescription()));
    const ProgramRun dumped = RunDump(DataPath("orvun default resources"));
    // A failed dump stops the test here and shows its output, before the text is searched.
    ASSERT_EQ(0, dumped.status) << dumped.output;
    const std::string& text = dumped.output;
    // Each fragment spans whole lines with their indentation, so a match also proves the nesting
    // and the order of neighbouring fields. m_Button, m_ScrollView and the two click settings are
    // not in the description: they check that unset members are written too, the click settings as
    // 1. m_CursorFlashSpeed is given as 0 and must stay 0.
    const char* const expected[] = {
        "  m_Name (string) = \"Plain\"\n  m_Font (PPtr<$Font>)\n",
        "  m_Box (GUIStyle)\n    m_Name (string) = \"box\"\n    m_Normal (GUIStyleState)\n",
        "      m_TextColor (ColorRGBA)\n        r (float) = 1\n        g (float) = 0.5\n        b (float) = 0.25\n",
        "    m_Border (RectOffset)\n      m_Left (int) = 6\n      m_Right (int) = 5\n      m_Top (int) = 4\n"
        "      m_Bottom (int) = 3\n",
        "    m_Alignment (int) = 4\n    m_WordWrap (bool) = true\n",
        "    m_FixedHeight (float) = 20\n",
        "  m_Button (GUIStyle)\n    m_Name (string) = \"\"\n",
        "  m_ScrollView (GUIStyle)\n",
        "  m_CustomStyles (vector) size 1\n    [0] (GUIStyle)\n      m_Name (string) = \"title\"\n",
        "      m_FontSize (int) = 18\n",
        "  m_Settings (GUISettings)\n    m_DoubleClickSelectsWord (UInt8) = 1\n"
        "    m_TripleClickSelectsLine (UInt8) = 1\n",
        "    m_CursorFlashSpeed (float) = 0\n    m_SelectionColor (ColorRGBA)\n      r (float) = 0\n"
        "      g (float) = 1\n",
    };
    // The fragments are searched for one by one from the start of the text, so their order among
    // themselves is not checked.
    for (const char* part : expected)
        EXPECT_NE(std::string::npos, text.find(part)) << part << "\nin:\n" << text;
    // The background is the texture of the same file.
    EXPECT_NE(std::string::npos, text.find("      m_Background (PPtr<Texture2D>)\n        m_FileID (int) = 0\n        m_PathID (int) = 11001\n"))
        << text;
}
