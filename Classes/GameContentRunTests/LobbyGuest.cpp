/*
 * Runs the player program as a guest and reads back its output. Play turns a LobbyRun into a
 * scenario file and command-line arguments, and leaves the program's text in m_Output.
 * MakeCharacter builds on it: a plain run leaves a guest key in the defaults file, and two direct
 * posts then log in with that key and create the character, so later runs from the same home find
 * it.
 */
#include "Classes/GameContentRunTests/LobbyGuest.h"

#include <cstdlib>
#include <fstream>

#include "Classes/PlayerTests/PlayerRun.h"

#include <gtest/gtest.h>

namespace gamerun
{
int IntMember(const std::string& reply, const std::string& name)
{
    const size_t at = reply.find("\"" + name + "\":");
    // The 3 covers the two quotes and the colon: in {"status":0} the match is at 1, and 1 + 6 + 3
    // = 10 is the digit. A missing member gives -1, so it can't pass for status 0.
    return at == std::string::npos ? -1 : std::atoi(reply.c_str() + at + name.size() + 3);
}

int LobbyGuest::Play(const std::string& address, const LobbyRun& run)
{
    const std::string scenario = m_Folder + "/guest.jsonl";
    {
        // The inner block closes the stream, so the scenario is fully written before the program
        // starts.
        std::ofstream lines(scenario);
        if (!run.microphone.empty())
            lines << "{\"frame\": 0, \"microphone\": {\"name\": \"Desk\", \"file\": \"" << run.microphone << "\"}}\n";
        lines << "{\"frame\": 150, \"alert\": {\"button\": 0}}\n";
        std::vector<std::array<int, 4>> taps;
        // Guest-button taps at 400, 800, 1200, 1600 and 2000; a run's own taps should come later.
        for (int frame = 400; frame < 2400; frame += 400)
            taps.push_back({frame, 369, 275, 2});
        taps.insert(taps.end(), run.taps.begin(), run.taps.end());
        for (const std::array<int, 4>& tap : taps)
            lines << "{\"frame\": " << tap[0] << ", \"touch\": {\"phase\": \"began\", \"finger\": 1, \"x\": " << tap[1]
                  << ", \"y\": " << tap[2] << "}}\n"
                  << "{\"frame\": " << tap[0] + tap[3] << ", \"touch\": {\"phase\": \"ended\", \"finger\": 1, \"x\": "
                  << tap[1] << ", \"y\": " << tap[2] << "}}\n";
        for (const std::string& line : run.lines)
            lines << line << "\n";
    }
    setenv("ORVUN_GAME_SERVER_URL", address.c_str(), 1);
    std::vector<std::string> arguments = {"--home", Home(), "--frames", "3000", "--scenario", scenario};
    for (const std::string& shot : run.screenshots)
        arguments.insert(arguments.end(), {"--screenshot", shot});
    if (!run.wav.empty())
        arguments.insert(arguments.end(), {"--audio-out", run.wav});
    arguments.push_back(ORVUN_GAME_BUNDLE);
    const int status = RunPlayerProgram(arguments, m_Folder + "/output.txt");
    unsetenv("ORVUN_GAME_SERVER_URL");
    m_Output = ReadTextFile(m_Folder + "/output.txt");
    return status;
}

void LobbyGuest::MakeCharacter(const std::string& address, const std::string& name)
{
    ASSERT_EQ(0, Play(address, {})) << m_Output;
    ASSERT_NE(std::string::npos, At("Loading: loading level 2")) << m_Output;
    const std::string kept = ReadTextFile(DefaultsFile());
    // Without a PlayerKey the inner find gives npos, so the outer one does too and the assertion
    // below stops here.
    const size_t value = kept.find("\"value\": \"", kept.find("\"PlayerKey\""));
    ASSERT_NE(std::string::npos, value) << kept;
    // Skips the 10 characters of "value": " and takes the 36 of a dashed GUID.
    const std::string guid = kept.substr(value + 10, 36);
    const std::string guest =
        Post(address, "login", "{\"value\":1,\"text\":\"\",\"secondText\":\"\",\"thirdText\":\"" + guid + "\"}", "");
    const std::string made = Post(address, "create-character",
                                  "{\"value\":0,\"text\":\"" + name + "\",\"sessionNumber\":" +
                                      std::to_string(IntMember(guest, "sessionNumber")) + "}",
                                  HeaderValue(guest, "Set-Cookie"));
    ASSERT_EQ(0, IntMember(made, "status")) << made;
}
}  // namespace gamerun
