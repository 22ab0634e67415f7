/*
 * Launches the player in child processes against a loopback HTTP server and checks the hardware
 * report it posts. The parent half of the test owns the server and hands its URL, the folder and
 * an extra flag to the child through environment variables; the child half turns them into player
 * arguments and runs the frames. The parent then reads the recorded requests, splits the form
 * body, recomputes its hash and looks into the stored preferences. The launches build on each
 * other, since the second reuses the first one's folder and the request count runs on.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Classes/OrvunPlayer.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/PlayerRuns/PlayerRunTest.h"
#include "Kits/Host/UserDefaults.h"
#include "Testing/LoopbackHttpServer.h"

namespace
{
// 28 characters, as the statistics service's salt has.
const char kSalt[] = "0123456789abcdefghijklmnopqr";

std::string FormDecode(const std::string& text)
{
    // "a%2Fb+c" becomes "a/b c". A percent sign without two characters after it is copied as it
    // stands, so "5%2" stays "5%2".
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '+')
            out += ' ';
        else if (text[i] == '%' && i + 2 < text.size())
        {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

// Keeps the fields in the order sent, duplicates included, because the test compares the order of
// the keys. Only values are decoded: "os=a+b&cpu=" gives os with "a b" and cpu with an empty
// value.
std::vector<std::pair<std::string, std::string>> Fields(const std::string& form)
{
    std::vector<std::pair<std::string, std::string>> fields;
    size_t begin = 0;
    while (begin <= form.size())
    {
        // The last field has no '&' after it, so it ends at the form's size; begin then becomes
        // size + 1 and the loop stops.
        const size_t end = std::min(form.find('&', begin), form.size());
        const std::string field = form.substr(begin, end - begin);
        const size_t equals = field.find('=');
        fields.emplace_back(field.substr(0, equals), FormDecode(field.substr(equals + 1)));
        begin = end + 1;
    }
    return fields;
}

std::string Md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    // Two hex digits and the terminating zero; the 16 digest bytes make 32 lowercase characters.
    char pair[3];
    for (unsigned int i = 0; i < length; ++i)
    {
        std::snprintf(pair, sizeof(pair), "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

class HardwareStatsRunTest : public PlayerRunTest
{
protected:
    // A launch in a child, on the folder of the first launch when `again`.
    int Launch(bool again, const std::string& flag)
    {
        // A new folder stands for a new installation; keeping the old one lets the child find what
        // the earlier launch stored.
        if (!again)
            m_Folder = MakeTemporaryFolder();
        const int status = RunThisTestInChild("ORVUN_TEST_FOLDER='" + m_Folder + "' ORVUN_STATS_URL='" +
                                                  server.Url("/HWStats.cgi") + "' ORVUN_STATS_FLAG='" + flag + "'",
                                              m_Folder + "/output.txt");
        m_Output = ReadTextFile(m_Folder + "/output.txt");
        return status;
    }

    // The child constructs this fixture too, with a server of its own, so the parent's URL has to
    // travel through the environment.
    LoopbackHttpServer server;
};

}  // namespace

TEST_F(HardwareStatsRunTest, OneReportPerInstallationAndNoneInBatchMode)
{
    if (IsTestChild())
    {
        // A player with the statistics endpoint, run long enough for the request to get there.
        std::vector<std::string> arguments = {"--frames", "40", "--stats-url", std::getenv("ORVUN_STATS_URL"),
                                              "--stats-salt", kSalt};
        // Launch sets this variable even without a flag, so getenv finds an empty string, which
        // must not become an empty argument.
        const std::string flag = std::getenv("ORVUN_STATS_FLAG");
        if (!flag.empty())
            arguments.push_back(flag);
        OrvunPlayer player;
        Start(player, arguments);
        // At 10 ms a frame, 40 frames leave the request about 0.4 seconds.
        while (player.RunFrame())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(0, player.Finish());
        return;
    }
    ASSERT_EQ(0, Launch(false, "")) << m_Output;
    // Asserted, not just expected: back() below needs at least one request.
    ASSERT_EQ(1, server.CountRequests("/HWStats.cgi")) << m_Output;
    const LoopbackHttpServer::Request report = server.GetRequests().back();
    EXPECT_EQ("POST", report.method);
    EXPECT_EQ("application/x-www-form-urlencoded", report.Header("Content-Type"));
    const auto fields = Fields(report.body);
    std::vector<std::string> keys;
    for (const auto& field : fields)
        keys.push_back(field.first);
    const std::vector<std::string> expected = {"os",       "cpu",   "gfxname", "gfxvendor", "gfxversion", "gfxdriver",
                                               "cpucount", "ram",   "vram",    "screen",    "platform",   "flags",
                                               "hash",     "appId", "uuid",    "model",     "adid",       "adtrack",
                                               "orvun",    "build"};
    std::vector<std::string> withoutAdvertising = expected;
    // Index 16 is "adid", which may be missing from a report; "adtrack" must be there either way.
    withoutAdvertising.erase(withoutAdvertising.begin() + 16);
    EXPECT_TRUE(keys == expected || keys == withoutAdvertising) << report.body;
    auto value = [&](const std::string& key) {
        for (const auto& field : fields)
            if (field.first == key)
                return field.second;
        return std::string();
    };
    // The hash covers the salt and the decoded values joined without separators, in exactly this
    // order.
    EXPECT_EQ(Md5Hex(kSalt + value("uuid") + value("os") + value("cpu") + value("gfxname") + value("gfxvendor") +
                     value("gfxversion")),
              value("hash"));
    EXPECT_EQ("8", value("platform"));
    EXPECT_EQ("4.3.1f1", value("orvun"));
    {
        UserDefaults stored(PreferencesPath(m_Folder));
        const UserDefaults::Value* done = stored.Find("StatsDone");
        ASSERT_NE(nullptr, done);
        EXPECT_EQ("yes", done->text);
    }

    // A second launch of the same installation sends nothing.
    ASSERT_EQ(0, Launch(true, "")) << m_Output;
    // The count covers all launches so far, so the 1 is still the first launch's report.
    EXPECT_EQ(1, server.CountRequests("/HWStats.cgi"));

    // A batch run neither sends nor remembers.
    ASSERT_EQ(0, Launch(false, "-batchmode")) << m_Output;
    EXPECT_EQ(1, server.CountRequests("/HWStats.cgi"));
    // This launch got a folder of its own, so a stored "StatsDone" could only come from the batch
    // run itself.
    UserDefaults stored(PreferencesPath(m_Folder));
    EXPECT_EQ(nullptr, stored.Find("StatsDone"));
}
