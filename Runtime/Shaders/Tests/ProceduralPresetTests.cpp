/*
 * Checks the text form of presets: the exact lines written for a list of inputs, how an attribute
 * is split into values, and which lines the reader applies. ReadPresetValues matches lines against
 * the given inputs and passes accepted values to a callback, which Received collects by name. A
 * bad line is skipped on its own, while a missing format version refuses the whole text.
 */
#include <gtest/gtest.h>

#include <map>

#include "Runtime/Shaders/Procedural/ProceduralPreset.h"

namespace
{
// The type decides how the value is written and read: 0 is one float, 2 three floats, 4 a whole
// number, and 5 an image, whose value stays empty.
SubstanceInput Input(const char* name, int internalType, float value)
{
    SubstanceInput input;
    input.name = name;
    input.internalType = internalType;
    input.value.scalar[0] = value;
    return input;
}

// Keeps the four floats passed for each name, with a later call replacing an earlier one. The
// returned function captures this object's address, so the object must stay alive and in place
// while the function is in use.
struct Received
{
    std::map<std::string, std::vector<float>> values;
    PresetVectorSetter Setter()
    {
        return [this](const std::string& name, const float v[4]) { values[name] = {v[0], v[1], v[2], v[3]}; };
    }
};

// The two lines a written preset starts with. The format version in the first is what lets the
// reader accept the text.
const char kHeader[] = "<sbspresets formatversion=\"1.0\" count=\"1\">\n <sbspreset pkgurl=\"\" description=\"\" label=\"\">\n";

TEST(ProceduralPresetTest, WritesTheExactLines)
{
    std::vector<SubstanceInput> inputs = {Input("a", 0, 0.5f), Input("n", 4, 3.0f), Input("pic", 5, 0)};
    inputs[1].internalIdentifier = 0xFFFFFFFF;   // printed signed
    inputs.push_back(Input("c", 2, 0.25f));
    inputs.back().value.scalar[1] = 1;
    // Type 2 takes three components, so the fourth scalar must not appear in the written line.
    inputs.back().value.scalar[2] = -2;
    EXPECT_EQ(std::string(kHeader) +
                  " <presetinput identifier=\"a\" uid=\"0\" type=\"0\" value=\"0.500000\"/>\n"
                  " <presetinput identifier=\"n\" uid=\"-1\" type=\"4\" value=\"3\"/>\n"
                  " <presetinput identifier=\"pic\" uid=\"0\" type=\"5\" value=\"\"/>\n"
                  " <presetinput identifier=\"c\" uid=\"0\" type=\"2\" value=\"0.250000,1.000000,-2.000000\"/>\n"
                  " </sbspreset>\n</sbspresets>\n",
              WritePreset(inputs));
}

TEST(ProceduralPresetTest, AttributesSplitOnCommas)
{
    // An empty piece between commas counts, but a trailing comma adds none, so "1,,2" gives three
    // and "1,2," gives two.
    const struct
    {
        const char* line;
        int count;
    } cases[] = {
        {"value=\"1,,2\"", 3},
        {"value=\"1,2,\"", 2},
        {"value=\"\"", 0},
        {"value=\"", 0},      // fewer than three characters after the key
        {"value=1,2", 0},     // no quote
        {"no attribute", 0},
        {"value=\"7", 1},     // runs to the end of the line
    };
    // Shared by the rows on purpose: the size check after a row with no values shows that the
    // previous row's pieces were cleared.
    std::vector<std::string> values;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.count, ParsePresetAttribute(c.line, "value", values));
        EXPECT_EQ(size_t(c.count), values.size());
    }
    ParsePresetAttribute("value=\"1,,2\"", "value", values);
    // The gap stays in the list as an empty string, which keeps the 2 in third place.
    EXPECT_EQ("", values[1]);
}

TEST(ProceduralPresetTest, MalformedLinesAreSkippedAndTheRestApplies)
{
    // Lines are matched by identifier and type. The uid plays no part: "v" is applied from a line
    // that has none.
    std::vector<SubstanceInput> inputs = {Input("a", 0, 0), Input("n", 4, 0), Input("$outputsize", 8, 0),
                                          Input("v", 2, 0), Input("pic", 5, 0)};
    std::string text = std::string(kHeader) +
                       " <presetinput identifier=\"a\" uid=\"1\" type=\"0\" value=\"0.75\"/>\n"
                       " <presetinput identifier=\"n\" uid=\"2\" type=\"0\" value=\"4\"/>\n"          // wrong type
                       " <presetinput identifier=\"$outputsize\" type=\"8\" value=\"9,9\"/>\n"       // never from presets
                       " <presetinput identifier=\"v\" type=\"2\" value=\"1,2\"/>\n"                 // two of three
                       " <presetinput identifier=\"v\" type=\"2\" value=\"1,,2\"/>\n"                // three, middle 0
                       " <presetinput identifier=\"pic\" type=\"5\" value=\"\"/>\n"                  // images never
                       " <presetinput identifier=\"a\" type=\"0\" value=\"1e99\"/>\n"                // not a float
                       " <presetinput identifier=\"missing\" type=\"0\" value=\"1\"/>\n"
                       " <presetinput identifier=\"n\" type=\"99999999999999\" value=\"1\"/>\n"
                       " </sbspreset>\n"
                       " <presetinput identifier=\"n\" type=\"4\" value=\"8\"/>\n"                   // after the end
                       "</sbspresets>\n";
    Received received;
    EXPECT_TRUE(ReadPresetValues(text, inputs, received.Setter()));
    // Just "a" and "v" get through. The later 1e99 line would have replaced 0.75 had it been
    // accepted, and "n" is missing because its lines have a wrong type, a type too large for an
    // int, or come after the closing line.
    ASSERT_EQ(2u, received.values.size());
    EXPECT_EQ((std::vector<float>{0.75f, 0, 0, 0}), received.values["a"]);
    EXPECT_EQ((std::vector<float>{1, 0, 2, 0}), received.values["v"]);
}

TEST(ProceduralPresetTest, AWrittenPresetReadsBackAndAMissingVersionIsRefused)
{
    std::vector<SubstanceInput> inputs = {Input("a", 0, 0.5f), Input("n", 4, 3.0f)};
    Received received;
    EXPECT_TRUE(ReadPresetValues(WritePreset(inputs), inputs, received.Setter()));
    EXPECT_EQ((std::vector<float>{0.5f, 0, 0, 0}), received.values["a"]);
    EXPECT_EQ((std::vector<float>{3, 0, 0, 0}), received.values["n"]);

    Received none;
    // The texts are empty, lack the version, or carry it on the second line, where it does not
    // count. The collector is shared, so a value leaking from one of them would show in the check
    // after the loop.
    for (const char* text : {"", "<sbspresets count=\"1\">\n <presetinput identifier=\"a\" type=\"0\" value=\"1\"/>\n",
                             "garbage\nformatversion=\"1.0\"\n <presetinput identifier=\"a\" type=\"0\" value=\"1\"/>\n"})
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadPresetValues(text, inputs, none.Setter()));
    }
    EXPECT_TRUE(none.values.empty());
    // A text without a closing line ends with the text.
    EXPECT_TRUE(ReadPresetValues("formatversion=\"1.0\"\n <presetinput identifier=\"a\" type=\"0\" value=\"2\"/>",
                                 inputs, none.Setter()));
    EXPECT_EQ(2.0f, none.values["a"][0]);
}
}
