// Docs/GettingStarted.md as a new user reads it: its shell blocks ("```sh") run one after another
// from the top folder of the tree, with the document's /tmp/hello moved to a fresh folder, and
// the run prints the lines of its first "```text" block and leaves the files it names.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"

namespace
{
struct Fenced
{
    // What follows the backticks on the opening line, empty for a bare fence.
    std::string language;
    std::string text;
};

// Only backticks at the very start of a line count as a fence; an indented fence inside a block is
// kept as text. A block left open runs to the end of the document.
std::vector<Fenced> FencedBlocks(const std::string& document)
{
    std::vector<Fenced> blocks;
    std::istringstream lines(document);
    bool inside = false;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("```", 0) == 0)
        {
            if (!inside)
                blocks.push_back({line.substr(3), ""});
            inside = !inside;
        }
        else if (inside)
            blocks.back().text += line + "\n";
    }
    return blocks;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again. An empty search text would never end the loop.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(GettingStartedDocsTest, TheDocumentsCommandsBuildAndRunHelloAsTheySay)
{
    const std::string document = ReadTextFile(std::string(ORVUN_SOURCE_TREE) + "/Docs/GettingStarted.md");
    const std::string folder = MakeTemporaryFolder() + "/hello";
    // All blocks share one shell, so a directory change or variable carries over to the next, and
    // set -e makes a failing command end the script with its status.
    std::string script = "set -e\ncd '" + std::string(ORVUN_SOURCE_TREE) + "'\n";
    std::vector<std::string> printed;
    for (const Fenced& block : FencedBlocks(document))
    {
        if (block.language == "sh")
            script += ReplaceAll(block.text, "/tmp/hello", folder);
        else if (block.language == "text" && printed.empty())
        {
            std::istringstream lines(block.text);
            for (std::string line; std::getline(lines, line);)
                printed.push_back(line);
        }
    }
    // Without this, a document whose blocks were not recognised would leave a script that does
    // nothing and succeeds.
    ASSERT_NE(std::string::npos, script.find("orvun-player")) << script;
    ASSERT_FALSE(printed.empty());
    const std::string scriptPath = folder + ".sh";
    std::ofstream(scriptPath) << script;
    const std::string outputPath = folder + ".txt";
    const int status = std::system(("sh '" + scriptPath + "' > '" + outputPath + "' 2>&1").c_str());
    // Read before the status is checked, so that a failure can show what the commands printed.
    const std::string output = ReadTextFile(outputPath);
    ASSERT_EQ(0, status) << script << output;
    for (const std::string& line : printed)
        EXPECT_NE(std::string::npos, output.find(line + "\n")) << line << "\n" << output;
    // The loop above finds each line anywhere; this also fixes their order and number.
    EXPECT_EQ(printed, LogEntryMessages(output)) << "only the script's lines are logged\n" << output;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/Hello.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/Hello.wav"));
}
}  // namespace
