// A robot match on the test song played with touches: the scenario Content/Game/Scenarios/
// RhythmMatch.jsonl touches the stage's pads at frames timed to the song's steps. The test works
// out what the game must judge from the step file, the scenario's touches, the stage's pads in the
// game's description and the frame the music starts at (found in the run's sound by the song's
// click), and checks it against what the real server stored, how the judgements were posted and
// the score the results board shows.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "Testing/PlayerRuns/GameRunSupport.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/PlayerRuns/GlyphMask.h"
#include "Kits/Host/Tests/ReadPng.h"

#include <nlohmann/json.hpp>

namespace
{
using namespace gamerun;

using nlohmann::json;

// A touch's first and last frame and its place on the screen, in points.
struct Touch
{
    int began = 0, ended = 0;
    float x = 0, y = 0;
};

std::vector<Touch> ReadTouches(const std::string& path)
{
    std::map<int, Touch> byFinger;
    std::istringstream lines(ReadTextFile(path));
    for (std::string line; std::getline(lines, line);)
    {
        if (line.empty())
            continue;
        const json event = json::parse(line);
        if (!event.contains("touch"))
            continue;
        const json& touch = event["touch"];
        Touch& entry = byFinger[touch["finger"].get<int>()];
        const std::string phase = touch["phase"];
        if (phase == "began")
        {
            entry.began = event["frame"];
            entry.x = touch["x"];
            entry.y = touch["y"];
        }
        else if (phase == "ended")
            entry.ended = event["frame"];
    }
    std::vector<Touch> touches;
    for (const auto& entry : byFinger)
        touches.push_back(entry.second);
    std::sort(touches.begin(), touches.end(), [](const Touch& a, const Touch& b) { return a.began < b.began; });
    return touches;
}

// The stage scene's pads in the order the game lists them (group A's 0 to 8, group B's 9 to 18,
// then group A's 20), as positions in the stage interface's units.
std::vector<std::pair<float, float>> StagePads()
{
    const json game = json::parse(ReadTextFile(std::string(ORVUN_GAME_CONTENT) + "/Game.json"));
    std::map<std::string, std::pair<float, float>> byName;
    for (const json& level : game["levels"])
    {
        if (level["scene"] != "Assets/Scenes/Stage.scene")
            continue;
        for (const json& object : level["objects"])
        {
            if (object["name"] != "StageUI")
                continue;
            for (const json& group : object["children"])
            {
                if (group["name"] != "PadsA" && group["name"] != "PadsB")
                    continue;
                for (const json& pad : group["children"])
                {
                    const json& at = pad["transform"]["fields"]["m_LocalPosition"];
                    byName[group["name"].get<std::string>() + pad["name"].get<std::string>()] = {at[0], at[1]};
                }
            }
        }
    }
    std::vector<std::pair<float, float>> pads;
    for (int n = 0; n <= 8; ++n)
        pads.push_back(byName.at("PadsA" + std::to_string(n)));
    for (int n = 9; n <= 18; ++n)
        pads.push_back(byName.at("PadsB" + std::to_string(n)));
    pads.push_back(byName.at("PadsA20"));
    return pads;
}

// The stage's interface camera is orthographic with size 1 and the interface is scaled by 0.0025:
// 800 units fill the 320 points of the landscape screen's height, its middle at the centre.
constexpr float kPointsPerUnit = 320.0f / 800.0f;
constexpr float kScreenWidthPoints = 568.0f, kScreenHeightPoints = 320.0f;

// The pad whose marker (a box of 100 by 100 units on the pad) lies under a touch, or -1.
int PadUnder(const std::vector<std::pair<float, float>>& pads, const Touch& touch)
{
    const float x = (touch.x - kScreenWidthPoints / 2) / kPointsPerUnit;
    const float y = (kScreenHeightPoints / 2 - touch.y) / kPointsPerUnit;
    for (size_t i = 0; i < pads.size(); ++i)
        if (std::fabs(pads[i].first - x) <= 50 && std::fabs(pads[i].second - y) <= 50)
            return static_cast<int>(i);
    return -1;
}

// The markers' rule, in single precision as the game computes it: a ring shrinks from 1 to 0.2 over
// the step's approach time by one frame's time each frame after the one it was made in and, at 0.2,
// misses, which ends its step; a touch is graded by the size before that frame's shrinking,
// 4 within 0.05 of 0.4, 3 within 0.15, 2 within 0.4, else 1. A pressed hold marker ticks its grade
// every 0.4 s of holding and fills its bar by the frame's time over the hold time, ending full.
struct Marker
{
    int step = 0;
    int pad = 0;
    int number = 0;          // a numbered step's marker: its place in the touch order
    bool shrinks = true;     // the numbered markers themselves have no ring
    bool finishing = false;  // a numbered step's ring, judged once its markers were touched in order
    bool hold = false;
    float size = 1.0f;
    float speed = 0.0f;
    bool pressed = false;
    int tick = 0;
    float holdTimer = 0.0f, fill = 0.0f, fillRate = 0.0f;
    bool active = true;
};

int Grade(float size)
{
    const float target = 0.4f;
    auto within = [&](float window) { return target - window <= size && size <= target + window; };
    return within(0.05f) ? 4 : within(0.15f) ? 3 : within(0.4f) ? 2 : 1;
}

struct Judgement
{
    enum Kind
    {
        kTouched,
        kHoldTick,
        kMissed,
    };
    int frame = 0;
    int step = 0;
    int count = 0;
    Kind kind = kTouched;
};

// The judgements of the run, in order, for music starting at frame first and ending after the
// song's length; touches are handled before the markers' own frame.
std::vector<Judgement> ExpectedJudgements(const std::vector<SongStep>& steps, const std::vector<Touch>& touches,
                                          const std::vector<std::pair<float, float>>& pads, int first, int songFrames)
{
    const float frameTime = 1.0f / 60.0f;
    std::vector<Judgement> judged;
    std::vector<Marker> markers;
    size_t next = 0;
    int orderPos = 0;
    std::vector<int> tapOrder;  // the numbered step's pads in touch order
    auto remove = [&](int step) {
        for (Marker& marker : markers)
            if (marker.step == step)
                marker.active = false;
    };
    for (int frame = first + 1; frame < first + songFrames; ++frame)
    {
        // The touches of the frame reach the markers made before it.
        for (const Touch& touch : touches)
        {
            const int pad = PadUnder(pads, touch);
            for (Marker& marker : markers)
            {
                if (!marker.active || marker.pad != pad)
                    continue;
                if (touch.ended == frame && marker.hold && marker.pressed)
                    remove(marker.step);
                if (touch.began != frame)
                    continue;
                if (marker.hold)
                {
                    marker.tick = Grade(marker.size);
                    marker.pressed = true;
                    marker.fill = 0.0f;
                }
                else if (!marker.shrinks)
                {
                    if (orderPos < static_cast<int>(tapOrder.size()) && tapOrder[orderPos] == pad)
                        ++orderPos;
                    else
                        orderPos = 0;
                }
                else if (marker.finishing && orderPos != static_cast<int>(tapOrder.size()))
                    orderPos = 0;
                else
                {
                    judged.push_back({frame, marker.step, Grade(marker.size), Judgement::kTouched});
                    remove(marker.step);
                }
                break;
            }
        }
        // The song clock fires at most one step a frame, once the music's time reaches it.
        const float musicTime = static_cast<float>(frame - first) / 60.0f;
        const size_t made = markers.size();
        if (next < steps.size() && musicTime >= steps[next].time)
        {
            const SongStep& step = steps[next++];
            if (step.kind == 0)
            {
                tapOrder.clear();
                orderPos = 0;
            }
            std::vector<std::pair<int, int>> numbered;
            for (size_t pad = 0; pad < step.pads.size(); ++pad)
            {
                if (step.pads[pad] == 0)
                    continue;
                Marker marker;
                marker.step = step.id;
                marker.pad = static_cast<int>(pad);
                marker.speed = (1.0f - 0.2f) / step.approach;
                marker.hold = step.kind == 1;
                marker.fillRate = 1.0f / step.hold;
                if (step.kind == 0 && pad != 18 && pad != 19)
                {
                    marker.shrinks = false;
                    marker.number = step.pads[pad];
                    numbered.emplace_back(marker.number, marker.pad);
                }
                marker.finishing = step.kind == 0 && marker.shrinks;
                markers.push_back(marker);
            }
            std::sort(numbered.begin(), numbered.end());
            for (const auto& entry : numbered)
                tapOrder.push_back(entry.second);
        }
        // The markers' own frame, those made this frame from the next one on.
        for (size_t i = 0; i < made; ++i)
        {
            Marker& marker = markers[i];
            if (!marker.active || !marker.shrinks)
                continue;
            if (marker.pressed)
            {
                marker.holdTimer += frameTime;
                if (marker.holdTimer >= 0.4f)
                {
                    judged.push_back({frame, marker.step, marker.tick, Judgement::kHoldTick});
                    marker.holdTimer = 0.0f;
                }
                marker.fill = std::min(marker.fill + marker.fillRate * frameTime, 1.0f);
                if (marker.fill >= 1.0f)
                    marker.active = false;
                continue;
            }
            marker.size -= marker.speed * frameTime;
            if (marker.size <= 0.2f)
            {
                judged.push_back({frame, marker.step, 1, Judgement::kMissed});
                remove(marker.step);
            }
        }
    }
    return judged;
}

// One run of the match: its sound, its output, the judgements the server stored in order as
// (step, count), its round's score and grade and the results screenshot.
struct MatchRun
{
    std::string sound;
    std::string output;
    std::string serverLog;
    std::vector<std::pair<int, int>> tallies;
    std::vector<std::pair<int, int>> records;  // the song records' (best score, best grade)
    long long score = -1;
    int grade = -1;
    RgbaImage results;
};

// A go-between on loopback for the game's posts to the server, one request a connection: from the
// first post to the path on it drops the next `outage` posts unanswered, closing their connections
// as a server gone from the network would, and forwards every other.
class OutageProxy
{
public:
    OutageProxy(const std::string& server, const std::string& path, int outage)
        : m_Server(std::stoi(server.substr(server.rfind(':') + 1))), m_Path(path), m_Outage(outage)
    {
        m_Listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(at);
        if (m_Listen < 0 || bind(m_Listen, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 || listen(m_Listen, 16) != 0 ||
            getsockname(m_Listen, reinterpret_cast<sockaddr*>(&at), &length) != 0)
            return;
        m_Address = "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port));
        m_Thread = std::thread([this] { Serve(); });
    }

    ~OutageProxy()
    {
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
        if (m_Listen >= 0)
            close(m_Listen);
    }

    const std::string& Address() const { return m_Address; }
    int Dropped() const { return m_Dropped; }

private:
    void Serve()
    {
        while (!m_Stop)
        {
            pollfd waiting{m_Listen, POLLIN, 0};
            if (poll(&waiting, 1, 50) <= 0)
                continue;
            const int client = accept(m_Listen, nullptr, nullptr);
            if (client < 0)
                continue;
            const std::string request = ReadRequest(client);
            const std::string line = request.substr(0, request.find("\r\n"));
            if (line.find(" " + m_Path + " ") != std::string::npos)
                m_Begun = true;
            if (m_Begun && m_Dropped < m_Outage)
                ++m_Dropped;
            else if (!request.empty())
                Forward(client, line + "\r\nConnection: close" + request.substr(line.size()));
            close(client);
        }
    }

    // The head and a body of its Content-Length.
    static std::string ReadRequest(int client)
    {
        std::string request;
        char buffer[4096];
        size_t end = std::string::npos, length = 0;
        while (end == std::string::npos || request.size() < end + 4 + length)
        {
            const ssize_t n = recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return {};
            request.append(buffer, static_cast<size_t>(n));
            if (end == std::string::npos && (end = request.find("\r\n\r\n")) != std::string::npos)
            {
                std::string head = request.substr(0, end);
                std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
                const size_t field = head.find("\r\ncontent-length:");
                length = field == std::string::npos ? 0 : std::stoul(head.substr(field + 17));
            }
        }
        return request;
    }

    void Forward(int client, const std::string& request) const
    {
        const int upstream = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(m_Server));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (upstream >= 0 && connect(upstream, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0 &&
            send(upstream, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()))
        {
            char buffer[4096];
            for (ssize_t n; (n = recv(upstream, buffer, sizeof(buffer), 0)) > 0;)
                send(client, buffer, static_cast<size_t>(n), MSG_NOSIGNAL);
        }
        if (upstream >= 0)
            close(upstream);
    }

    int m_Server;
    std::string m_Path;
    int m_Outage;
    int m_Listen = -1;
    std::string m_Address;
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Begun{false};
    std::atomic<int> m_Dropped{0};
};

// A results board's rows in rank order: name and score.
using Board = std::vector<std::pair<std::string, long long>>;

// Every results board of a run in the order shown, as the boards log their rows.
std::vector<Board> Boards(const std::string& output)
{
    const std::string prefix = "ResultsBoard: ";
    std::vector<Board> boards;
    for (size_t at = output.find(prefix); at != std::string::npos; at = output.find(prefix, at + 1))
    {
        const std::string line = output.substr(at + prefix.size(), output.find('\n', at) - at - prefix.size());
        const size_t name = line.find(". ");
        const size_t score = line.rfind(' ');
        if (name == std::string::npos || score == std::string::npos || score <= name)
            continue;
        const std::string rank = line.substr(0, name);
        if (rank == "1")
            boards.emplace_back();
        else if (boards.empty() || std::to_string(boards.back().size() + 1) != rank)
            continue;
        boards.back().emplace_back(line.substr(name + 2, score - name - 2), std::atoll(line.c_str() + score + 1));
    }
    return boards;
}

// The local dancer ranks first on a board of four with its round's score, above every robot: none
// ties it.
void ExpectFirstAlone(const Board& board, long long score)
{
    ASSERT_EQ(4u, board.size());
    EXPECT_EQ(score, board[0].second) << board[0].first << " ranks first";
    EXPECT_EQ(std::string::npos, board[0].first.find("Robot")) << "a robot ranks first";
    for (size_t row = 1; row < board.size(); ++row)
        EXPECT_LT(board[row].second, score) << board[row].first << " tied or beat the dance";
}

// A scenario whose touches meet every marker of the song: each ring `early` frames before it has
// shrunk to its best size, 0.4 (a hold kept until its bar is full, a numbered step's markers first
// touched in their order), one finger per touch, for music starting at frame first. With early 0
// every marker is met at its best, a perfect dance; 10 frames early a ring is some 0.48, a grade
// below the best.
std::string DanceScenario(const std::vector<SongStep>& steps, const std::vector<std::pair<float, float>>& pads, int first,
                          int early = 0)
{
    std::vector<std::pair<int, std::string>> lines;
    int finger = 0;
    auto touch = [&](int pad, int began, int ended) {
        const float x = kScreenWidthPoints / 2 + pads[pad].first * kPointsPerUnit;
        const float y = kScreenHeightPoints / 2 - pads[pad].second * kPointsPerUnit;
        ++finger;
        for (const auto& [frame, phase] : {std::pair<int, const char*>{began, "began"}, {ended, "ended"}})
            lines.emplace_back(frame, json({{"frame", frame}, {"touch", {{"phase", phase}, {"finger", finger}, {"x", x}, {"y", y}}}}).dump());
    };
    for (const SongStep& step : steps)
    {
        int made = first + 1;
        while (static_cast<float>(made - first) / 60.0f < step.time)
            ++made;
        // A ring touched k frames after it was made has shrunk k - 1 times by 0.8 / (60 approach).
        const int best = made + 1 + static_cast<int>(std::lround(0.6f * 60.0f * step.approach / 0.8f)) - early;
        std::vector<std::pair<int, int>> numbered;
        for (size_t pad = 0; pad < step.pads.size(); ++pad)
        {
            if (step.pads[pad] == 0)
                continue;
            if (step.kind == 0 && pad != 18 && pad != 19)
                numbered.emplace_back(step.pads[pad], static_cast<int>(pad));
            else
                touch(static_cast<int>(pad), best, step.kind == 1 ? best + static_cast<int>(60 * step.hold) + 10 : best + 2);
        }
        std::sort(numbered.begin(), numbered.end());
        for (size_t i = 0; i < numbered.size(); ++i)
            touch(numbered[i].second, made + 4 + 6 * static_cast<int>(i), made + 6 + 6 * static_cast<int>(i));
    }
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& line : lines)
        text += line.second + "\n";
    return text;
}

class RhythmRunTest : public testing::Test
{
protected:
    void SetUp() override { m_Folder = MakeTemporaryFolder(); }

    // The scenario's touches are timed for the music starting at this frame: a step at time t makes
    // its markers at kMusicFrame + 60 t, and a touch n frames later meets a ring shrunk n - 1 times.
    // (The frames before it are fixed by the bootstrap's and the loading scene's own waits.)
    static constexpr int kMusicFrame = 297;
    // The music plays 600 frames; the results' reply comes 3 frames after it, the results board's
    // header has slid in 1 s after the reply and its rows come 2 s after it.
    static constexpr int kResultsShotFrame = kMusicFrame + 701;
    static_assert(kResultsShotFrame == kUntouchedMatchResultsFrame, "the untouched match's board is taken with the others'");
    static constexpr int kBoardRowsFrame = kMusicFrame + 603 + 120;

    // A match up to the results board's picture, or up to its rows when the test reads them.
    void Play(const std::string& name, MatchRun& run, bool rows = false,
              const std::string& scenario = std::string(ORVUN_GAME_CONTENT) + "/Scenarios/RhythmMatch.jsonl")
    {
        const std::string folder = m_Folder + "/" + name;
        ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
        Read(folder,
             PlayRobotMatch(folder, "RobotMatchStart", rows ? kBoardRowsFrame + 20 : kResultsShotFrame + 2,
                            {"--scenario", scenario, "--screenshot", std::to_string(kResultsShotFrame) + ":" + folder + "/results.png"}),
             run);
    }

    // What a match played in the folder left.
    static void Read(const std::string& folder, int status, MatchRun& run)
    {
        run.output = ReadTextFile(folder + "/output.txt");
        ASSERT_EQ(0, status) << run.output;
        run.serverLog = ReadTextFile(folder + "/server.log");
        run.sound = ReadTextFile(folder + "/match.wav");
        run.tallies = StoredTallies(folder + "/game.db");
        const auto rounds = StoredRows(folder + "/game.db", "SELECT score, grade FROM rounds ORDER BY id DESC LIMIT 1", 2);
        if (!rounds.empty())
        {
            run.score = rounds[0][0];
            run.grade = static_cast<int>(rounds[0][1]);
        }
        for (const auto& row : StoredRows(folder + "/game.db", "SELECT best_score, best_grade FROM song_records", 2))
            run.records.emplace_back(static_cast<int>(row[0]), static_cast<int>(row[1]));
        ASSERT_TRUE(ReadPng(folder + "/results.png", run.results));
    }

    // The robot matches in a row of RobotMatchesStart: each match's music starts kMatchFrames after
    // the one before, as the scenario presses the results board's Close a little after its rows have
    // come, and the lobby, the match's reply, the loading scene and the stage's own waits take the
    // same frames every time.
    static constexpr int kCloseAfterMusic = kBoardRowsFrame - kMusicFrame + 10;
    static constexpr int kMatchFrames = kCloseAfterMusic + 276;
    static int MusicFrame(int match) { return kMusicFrame + match * kMatchFrames; }

    // That many matches in a row in one run of the player with the seed, each danced `early` frames
    // before the markers' best (DanceScenario), played in the folder (which exists) against a server
    // of its own up to the last board's rows: the player's exit status. A small screen keeps the
    // run short, since drawing is most of its cost; the scenario's points and the stage's interface
    // stay as they are on any screen.
    static int PlayMatches(const std::string& folder, int matches, int early, const std::string& seed)
    {
        GameServer server(folder);
        // The guest starts with a play for each match, where a new character has six.
        if (server.Address().empty() ||
            !StoreExecute(folder + "/game.db", "CREATE TRIGGER plays AFTER INSERT ON players BEGIN UPDATE players SET play_count = " +
                                                   std::to_string(matches) + " WHERE id = NEW.id; END"))
            return -1;
        const std::string bundle = BuildStartBundle(folder, "RobotMatchesStart");
        if (bundle.empty())
            return -1;
        const std::vector<SongStep> steps = ReadSteps(std::string(ORVUN_GAME_CONTENT) + "/Songs/song301.xml");
        // The board's Close, in the stage interface's units.
        const float close[] = {kScreenWidthPoints / 2 + 450 * kPointsPerUnit, kScreenHeightPoints / 2 + 350 * kPointsPerUnit};
        std::ofstream scenario(folder + "/matches.jsonl");
        for (int match = 0; match < matches; ++match)
        {
            scenario << DanceScenario(steps, StagePads(), MusicFrame(match), early);
            for (const auto& [frame, phase] : {std::pair<int, const char*>{MusicFrame(match) + kCloseAfterMusic, "began"},
                                               {MusicFrame(match) + kCloseAfterMusic + 2, "ended"}})
                scenario << json({{"frame", frame}, {"touch", {{"phase", phase}, {"finger", 1}, {"x", close[0]}, {"y", close[1]}}}}).dump()
                         << "\n";
        }
        scenario.close();
        std::ofstream(folder + "/device.json") << R"({"screenWidth": 80, "screenHeight": 142, "screenScale": 0.25})";
        setenv("ORVUN_GAME_SERVER_URL", server.Address().c_str(), 1);
        const int status = RunPlayerProgram({"--home", folder + "/home", "--seed", seed, "--device", folder + "/device.json",
                                             "--scenario", folder + "/matches.jsonl", "--frames",
                                             std::to_string(MusicFrame(matches - 1) + kCloseAfterMusic), bundle},
                                            folder + "/output.txt");
        unsetenv("ORVUN_GAME_SERVER_URL");
        return status;
    }

    std::string m_Folder;
};
}  // namespace

// The scenario's touches against the song's steps: a perfect, a poor and a late tap, a hold kept
// until its bar is full, the numbered step touched in its order and then its finishing ring, a
// two-pad tap, and one step left alone, which is missed. The expected judgements come from the
// markers' rule; the server must have stored exactly those, five to a post and the rest at the
// end, and the results board must show the round's score the server computed. A second run is the
// same to the byte.
TEST_F(RhythmRunTest, TouchesTimedToTheStepsAreJudgedByTheMarkersRuleAndPostedFiveAtATime)
{
    MatchRun runs[2];
    Play("a", runs[0]);
    ASSERT_FALSE(HasFatalFailure());
    const MatchRun& run = runs[0];

    // The music starts in the frame whose share of the sound begins with the click: the sound of
    // frame F starts (F - 3) / 60 s into the file at 60 frames a second.
    const size_t loud = FirstLoudSample(run.sound);
    ASSERT_NE(std::string::npos, loud) << "the music never started";
    const long click = static_cast<long>((loud - 44) / 4);
    ASSERT_EQ(0, click % 735) << "the click starts a frame's share";
    const int first = static_cast<int>(click / 735) + 3;
    ASSERT_EQ(kMusicFrame, first) << "the music starts at another frame: shift the scenario's frames by the difference";
    const std::vector<SongStep> steps = ReadSteps(std::string(ORVUN_GAME_CONTENT) + "/Songs/song301.xml");
    const std::vector<Touch> touches = ReadTouches(std::string(ORVUN_GAME_CONTENT) + "/Scenarios/RhythmMatch.jsonl");
    const std::vector<Judgement> expected = ExpectedJudgements(steps, touches, StagePads(), first, 600);

    // Every kind of judgement is there: each grade from a touch, a miss, a hold's ticks and the
    // numbered step's ring.
    std::map<int, int> touchedGrades;
    std::map<int, std::vector<int>> expectedByStep;
    size_t misses = 0;
    for (const Judgement& judgement : expected)
    {
        expectedByStep[judgement.step].push_back(judgement.count);
        if (judgement.kind == Judgement::kTouched)
            ++touchedGrades[judgement.count];
        misses += judgement.kind == Judgement::kMissed;
    }
    for (int grade = 1; grade <= 4; ++grade)
        EXPECT_GT(touchedGrades[grade], 0) << "no touch graded " << grade;
    for (const SongStep& step : steps)
    {
        SCOPED_TRACE("step " + std::to_string(step.id));
        ASSERT_FALSE(expectedByStep[step.id].empty());
        if (step.kind == 1)
        {
            EXPECT_GE(expectedByStep[step.id].size(), 2u) << "the hold's ticks";
        }
    }
    EXPECT_GT(misses, 0u);
    ASSERT_NE(0u, expected.size() % 5) << "the scenario leaves a last partial batch";

    // What the server stored, step by step in the order judged.
    std::map<int, std::vector<int>> storedByStep;
    for (const auto& [step, count] : run.tallies)
        storedByStep[step].push_back(count);
    EXPECT_EQ(expectedByStep, storedByStep);
    EXPECT_EQ(expected.size(), run.tallies.size());
    // One post per five judgements and one for the rest, each answered.
    const size_t posts = (expected.size() + 4) / 5;
    EXPECT_EQ(posts, Count(run.serverLog, "/step-results")) << run.serverLog;
    EXPECT_EQ(posts, Count(run.output, "/step-results answered 0")) << run.output;

    // The results board's header shows the round's score, the song's kind and the grade.
    ASSERT_GT(run.score, 0);
    ExpectHeaderScore(run.results, run.score);
    ExpectHeaderMarks(run.results, 301, run.grade);

    // A second run: the same sound to the byte and the same tallies.
    Play("b", runs[1]);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(runs[0].tallies, runs[1].tallies);
    EXPECT_TRUE(runs[0].sound == runs[1].sound) << "sizes " << runs[0].sound.size() << " and " << runs[1].sound.size();
}

// The same song danced perfectly and not at all: the server grades each round by the song's own
// thresholds, so the perfect round stores the best grade and the empty one the lowest, in the
// round and in the song's record, and each results board shows the sprite of the stored grade.
TEST_F(RhythmRunTest, APerfectAndAnEmptyRoundOfTheSameSongEarnTheGradesTheirScoresPass)
{
    const std::vector<SongStep> steps = ReadSteps(std::string(ORVUN_GAME_CONTENT) + "/Songs/song301.xml");
    const std::string perfect = m_Folder + "/Perfect.jsonl";
    std::ofstream(perfect) << DanceScenario(steps, StagePads(), kMusicFrame);
    const std::vector<Judgement> expected =
        ExpectedJudgements(steps, ReadTouches(perfect), StagePads(), kMusicFrame, 600);
    ASSERT_FALSE(expected.empty());
    for (const Judgement& judgement : expected)
        ASSERT_EQ(4, judgement.count) << "the scenario meets step " << judgement.step << " at its best";

    MatchRun runs[2];
    Play("perfect", runs[0], true, perfect);
    ASSERT_FALSE(HasFatalFailure());
    // The round danced not at all is the untouched match the flow's tests read too.
    const SharedRunResult untouched = UntouchedRobotMatch("a");
    Read(untouched.folder, untouched.status, runs[1]);
    ASSERT_FALSE(HasFatalFailure());
    // One judgement for each the markers' rule expects: a two-pad tap touched by two fingers in one
    // frame is judged once.
    EXPECT_EQ(expected.size(), runs[0].tallies.size());
    EXPECT_EQ(static_cast<long long>(100 * expected.size()), runs[0].score);
    EXPECT_EQ(0, runs[1].score);
    EXPECT_EQ(5, runs[0].grade) << "the perfect round passes all five thresholds";
    // The robots' made-up scores stay under the song's best: the perfect dancer ranks first, and
    // beats every robot on the board.
    const std::vector<Board> boards = Boards(runs[0].output);
    ASSERT_EQ(1u, boards.size()) << runs[0].output;
    ExpectFirstAlone(boards[0], runs[0].score);
    EXPECT_EQ(0, runs[1].grade) << "the empty round passes none";
    for (const MatchRun& run : runs)
    {
        SCOPED_TRACE("score " + std::to_string(run.score));
        ASSERT_EQ(1u, run.records.size());
        EXPECT_EQ(run.score, run.records[0].first);
        EXPECT_EQ(run.grade, run.records[0].second);
        ExpectHeaderScore(run.results, run.score);
        ExpectHeaderMarks(run.results, 301, run.grade);
    }
}

// The server gone for five of the round's posts from its first judgements on, ten seconds of the
// game's clock while the song plays on to its end: one alert says so, its OK leaves the player on
// the stage, and every judgement and the round's result reach the server once it answers again.
TEST_F(RhythmRunTest, AnOutageInTheSongShowsOneAlertAndTheRoundReachesTheServerAfterIt)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    OutageProxy proxy(server.Address(), "/step-results", 5);
    ASSERT_FALSE(proxy.Address().empty());
    const std::string bundle = BuildStartBundle(m_Folder, "RobotMatchStart");
    ASSERT_FALSE(bundle.empty()) << ReadTextFile(m_Folder + "/content.txt");
    constexpr int kAnswer = kMusicFrame + 1100, kLast = kAnswer + 10;
    const std::string scenario = m_Folder + "/outage.jsonl";
    std::ofstream(scenario) << "{\"frame\": " << kAnswer << ", \"alert\": {\"button\": 0}}\n";
    setenv("ORVUN_GAME_SERVER_URL", proxy.Address().c_str(), 1);
    const int status = RunPlayerProgram({"--home", m_Folder + "/home", "--frames", std::to_string(kLast), "--scenario", scenario, bundle},
                                        m_Folder + "/output.txt");
    unsetenv("ORVUN_GAME_SERVER_URL");
    const std::string output = ReadTextFile(m_Folder + "/output.txt");
    ASSERT_EQ(0, status) << output;
    EXPECT_EQ(5, proxy.Dropped());
    EXPECT_EQ(1u, Count(LinesStartingWith(output, "MessageBox: \"The game server could not be reached: "), "\" is shown")) << output;
    EXPECT_EQ(std::string::npos, output.find("Loading: loading level 1", output.find("could not be reached"))) << output;
    // Every step of the untouched song is one missed judgement, all stored, and the round with them.
    const std::vector<SongStep> steps = ReadSteps(std::string(ORVUN_GAME_CONTENT) + "/Songs/song301.xml");
    EXPECT_EQ(steps.size(), StoredTallies(m_Folder + "/game.db").size());
    EXPECT_EQ(1u, StoredRows(m_Folder + "/game.db", "SELECT score FROM rounds", 1).size());
    const std::string log = ReadTextFile(m_Folder + "/server.log");
    EXPECT_EQ((steps.size() + 4) / 5, Count(log, "access POST /step-results 200 0 ")) << log;
    EXPECT_EQ(1u, Count(log, "access POST /dance-results 200 0 ")) << log;
    EXPECT_NE(std::string::npos, output.find("/dance-results answered 0")) << output;
}

// Ten robot matches of the test song in a row in one run of the player, on a seed of its own: the
// robots' skills are drawn from the generator the player's --seed starts, as in the game, each
// match's from where the one before left it. Danced perfectly, every match is the guest's alone,
// above every robot. The same run danced a grade below the best, its first matches only, meets the
// same robots (their scores do not follow the guest's) and loses to one of them.
TEST_F(RhythmRunTest, OverTenSeededRobotMatchesAPerfectDanceWinsEveryOneAndADanceAGradeBelowDoesNot)
{
    constexpr int kMatches = 10, kBelowMatches = 2, kEarly = 10;
    const std::string seed = "11";
    const std::vector<SongStep> steps = ReadSteps(std::string(ORVUN_GAME_CONTENT) + "/Songs/song301.xml");
    const std::string perfect = m_Folder + "/perfect", below = m_Folder + "/below";
    ASSERT_EQ(0, mkdir(perfect.c_str(), 0700));
    ASSERT_EQ(0, mkdir(below.c_str(), 0700));
    // The run a grade below plays beside the perfect one.
    const pid_t child = fork();
    if (child == 0)
        _exit(PlayMatches(below, kBelowMatches, kEarly, seed) == 0 ? 0 : 1);
    ASSERT_GT(child, 0);
    const int status = PlayMatches(perfect, kMatches, 0, seed);
    int belowStatus = -1;
    ASSERT_EQ(child, waitpid(child, &belowStatus, 0));
    const std::string output = ReadTextFile(perfect + "/output.txt"), belowOutput = ReadTextFile(below + "/output.txt");
    ASSERT_EQ(0, status) << output;
    ASSERT_TRUE(WIFEXITED(belowStatus) && WEXITSTATUS(belowStatus) == 0) << belowOutput;

    // Every touch met its marker at the grade the scenario means, in every match: the server stored
    // each match's judgements, all of that grade.
    for (const auto& [folder, early, grade, matches] :
         {std::tuple<std::string, int, int, int>{perfect, 0, 4, kMatches}, {below, kEarly, 3, kBelowMatches}})
    {
        const std::string scenario = folder + "/one.jsonl";
        std::ofstream(scenario) << DanceScenario(steps, StagePads(), kMusicFrame, early);
        const std::vector<Judgement> expected = ExpectedJudgements(steps, ReadTouches(scenario), StagePads(), kMusicFrame, 600);
        for (const Judgement& judgement : expected)
            ASSERT_EQ(grade, judgement.count) << early << " frames early, step " << judgement.step;
        const std::vector<std::pair<int, int>> tallies = StoredTallies(folder + "/game.db");
        EXPECT_EQ(matches * expected.size(), tallies.size()) << folder;
        for (size_t at = 0; at < tallies.size(); ++at)
            ASSERT_EQ(grade, tallies[at].second) << folder << ": match " << at / expected.size() + 1 << ", step "
                                                 << tallies[at].first << " (if a match's music starts at another frame "
                                                 << "than MusicFrame's, its touches miss)";
    }

    // The server stored each round at the dance's score: 100 a judgement at the best grade, 70 a grade below.
    const auto scores = [](const std::string& folder) {
        std::vector<long long> stored;
        for (const auto& row : StoredRows(folder + "/game.db", "SELECT score FROM rounds ORDER BY id", 1))
            stored.push_back(row[0]);
        return stored;
    };
    const std::vector<long long> perfectScores = scores(perfect), belowScores = scores(below);
    ASSERT_EQ(static_cast<size_t>(kMatches), perfectScores.size()) << output;
    ASSERT_EQ(static_cast<size_t>(kBelowMatches), belowScores.size()) << belowOutput;
    const long long best = perfectScores[0];
    EXPECT_EQ(best / 100 * 70, belowScores[0]);

    const std::vector<Board> boards = Boards(output), belowBoards = Boards(belowOutput);
    ASSERT_EQ(static_cast<size_t>(kMatches), boards.size()) << output;
    ASSERT_EQ(static_cast<size_t>(kBelowMatches), belowBoards.size()) << belowOutput;
    std::set<std::vector<long long>> robotScores;
    for (int match = 0; match < kMatches; ++match)
    {
        SCOPED_TRACE("match " + std::to_string(match + 1));
        EXPECT_EQ(best, perfectScores[match]);
        ExpectFirstAlone(boards[match], best);
        std::vector<long long> robots;
        for (size_t row = 1; row < boards[match].size(); ++row)
            robots.push_back(boards[match][row].second);
        robotScores.insert(robots);
    }
    EXPECT_EQ(static_cast<size_t>(kMatches), robotScores.size()) << "the matches drew the same robots again";

    // A grade below the best: the same robots in the same matches, one of whom ranks first and one
    // last.
    bool beaten = false, beating = false;
    for (int match = 0; match < kBelowMatches; ++match)
    {
        SCOPED_TRACE("match " + std::to_string(match + 1) + " a grade below");
        ASSERT_EQ(4u, belowBoards[match].size());
        EXPECT_EQ(belowScores[0], belowScores[match]);
        Board robots, belowRobots;
        for (const auto& row : boards[match])
            if (row.first.find("Robot") == 0)
                robots.push_back(row);
        for (const auto& row : belowBoards[match])
            if (row.first.find("Robot") == 0)
                belowRobots.push_back(row);
        EXPECT_EQ(robots, belowRobots);
        beaten = beaten || belowBoards[match].front().first.find("Robot") == 0;
        beating = beating || belowBoards[match].back().first.find("Robot") == 0;
    }
    EXPECT_TRUE(beaten) << "a dance a grade below the best beat every robot of every match";
    EXPECT_TRUE(beating) << "a dance a grade below the best lost to every robot of every match";
}
