// The built sample played with one of its serialized files damaged: a bit flipped or the file cut
// short, each run long enough to load every level (the sample shows its third level by frame
// 200). Whatever the damage, the run ends by itself with the player's own status, and a sanitizer
// build reports nothing. The cases come from a fixed seed; a sanitizer build, where the faults
// show, plays many of them, any other build a few.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"

namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr int kCasesPerFile = kSanitized ? 10 : 2;
constexpr int kFrames = 240;

const char* const kSerializedFiles[] = {"mainData",
                                        "level0",
                                        "level1",
                                        "sharedassets0.assets",
                                        "sharedassets1.assets",
                                        "sharedassets2.assets",
                                        "orvun default resources"};

std::vector<char> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

class DamagedContentTest : public testing::TestWithParam<const char*>
{
};

TEST_P(DamagedContentTest, EveryLevelLoadsOrFailsCleanly)
{
    const std::string name = GetParam();
    const std::string folder = MakeTemporaryFolder();
    ASSERT_FALSE(folder.empty());
    const std::vector<char> original = ReadBytes(std::string(ORVUN_SAMPLE_BUNDLE) + "/Data/" + name);
    ASSERT_FALSE(original.empty());
    std::mt19937 random(20261219u + static_cast<unsigned>(std::hash<std::string>()(name) & 0xFFFFu));
    for (int i = 0; i < kCasesPerFile; ++i)
    {
        std::vector<char> bytes = original;
        std::string damage;
        // First the byte that once made a transform's child count unreadable, leaving its
        // children naming a parent that was freed with the level.
        if (i == 0 && name == "level0" && bytes.size() > 405)
        {
            bytes[405] = static_cast<char>(0xB0);
            damage = "byte 405 set to 0xB0";
        }
        else if (random() % 4 == 0)
        {
            bytes.resize(random() % bytes.size());
            damage = "cut to " + std::to_string(bytes.size()) + " bytes";
        }
        else
        {
            const size_t at = random() % bytes.size();
            const int bit = static_cast<int>(random() % 8);
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
            damage = "bit " + std::to_string(bit) + " of byte " + std::to_string(at) + " flipped";
        }
        SCOPED_TRACE(name + ": " + damage);
        const std::string data = folder + "/Data" + std::to_string(i);
        std::filesystem::copy(std::string(ORVUN_SAMPLE_BUNDLE) + "/Data", data, std::filesystem::copy_options::recursive);
        WriteBytes(data + "/" + name, bytes);

        // The script runtime's own allocations outlive the run; leaks are not what is looked for.
        const std::string output = folder + "/output" + std::to_string(i) + ".txt";
        const std::string command = "env ASAN_OPTIONS=detect_leaks=0 timeout 120 '" + std::string(ORVUN_PLAYER) +
                                    "' --home '" + folder + "/home' --frames " + std::to_string(kFrames) +
                                    " --data '" + data + "' '" + ORVUN_SAMPLE_BUNDLE + "' > '" + output + "' 2>&1";
        const int raw = std::system(command.c_str());
        const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        const std::string text = ReadTextFile(output);
        const std::string tail = text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
        EXPECT_TRUE(status == 0 || status == 1) << "status " << status << "\n" << tail;
        for (const char* report : {"ERROR: AddressSanitizer", "runtime error:"})
            EXPECT_EQ(std::string::npos, text.find(report)) << text.substr(text.find(report));
        std::filesystem::remove_all(data);
    }
}

INSTANTIATE_TEST_SUITE_P(SampleFiles, DamagedContentTest, testing::ValuesIn(kSerializedFiles),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
}  // namespace

namespace
{
struct DamagedRootCase
{
    const char* name;
    char classID;     // the new low byte of the stage's root game object's class ID
    const char* why;  // what the player must say of the root
};

// The stage is level 2, stored in "level1"; its object table starts with its root game object
// (path ID 1, class 1), whose class ID's low byte is byte 60 of the file.
const DamagedRootCase kDamagedRootCases[] = {
    {"NoNativeClass", 0x46, "' was not loaded: class 70 has no native class in this program."},
    {"AnotherClass", 0x04,
     "' is stored as class 4 (Transform), which a reference to it cannot hold. A reference to it expects class 1 "
     "(GameObject)."},
};

class DamagedLevelTest : public testing::TestWithParam<DamagedRootCase>
{
};

TEST_P(DamagedLevelTest, TheRefusedRootIsReportedWithItsFileAndTheLevelSaysItWentWithoutIt)
{
    const std::string folder = MakeTemporaryFolder();
    ASSERT_FALSE(folder.empty());
    const std::string data = folder + "/Data";
    std::filesystem::copy(std::string(ORVUN_SAMPLE_BUNDLE) + "/Data", data, std::filesystem::copy_options::recursive);
    std::vector<char> bytes = ReadBytes(data + "/level1");
    ASSERT_GT(bytes.size(), 64u);
    // The first entry, after the version string, three words and the object count.
    ASSERT_EQ(1, bytes[44] | bytes[45] << 8 | bytes[46] << 16 | bytes[47] << 24) << "path ID of the first entry";
    ASSERT_EQ(0x01, bytes[60]) << "class of the first entry";
    ASSERT_EQ(0x00, bytes[61]);
    bytes[60] = GetParam().classID;
    WriteBytes(data + "/level1", bytes);

    const std::string output = folder + "/output.txt";
    const int status = RunPlayerProgram({"--home", folder + "/home", "--frames", "240", "--data", data,
                                         ORVUN_SAMPLE_BUNDLE},
                                        output);
    const std::string text = ReadTextFile(output);
    // A damaged level is no failed start: the run goes on without the level's root.
    EXPECT_EQ(0, status) << text;
    EXPECT_NE(std::string::npos, text.find("The object with path ID 1 in '" + data + "/level1" + GetParam().why))
        << text;
    EXPECT_NE(std::string::npos, text.find("Level 2 ('level1') was loaded without 1 of its objects, each reported above."))
        << text;
}

INSTANTIATE_TEST_SUITE_P(SampleStage, DamagedLevelTest, testing::ValuesIn(kDamagedRootCases),
                         [](const testing::TestParamInfo<DamagedRootCase>& info) { return info.param.name; });
}  // namespace
