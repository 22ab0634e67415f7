/*
 * Runs the game's server and player for tests and checks what they leave behind: HTTP replies,
 * SQLite rows, WAV samples and screenshots. SharedRun plays a run once for a given set of builds
 * under a file lock and hands later callers the same folder, while PlayRobotMatch fills such a
 * folder by starting a server, building a start bundle and running the player against that
 * server's address. The picture checks work out from Game.json, parsed once per process, where a
 * widget or a mesh should appear and then compare the pixels there. Reading helpers answer a
 * failure with an empty value, so a caller that must tell failure from emptiness has to check for
 * it.
 */
#include "Testing/PlayerRuns/GameRunSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/PlayerRuns/GlyphMask.h"
#include "Kits/Host/Tests/ReadPng.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace gamerun
{
// Forks the server on a port of its own choosing and waits until it prints its address. When that
// line does not come in time the constructor still returns, with m_Address empty, so callers have
// to test Address() before using the server.
GameServer::GameServer(const std::string& folder, const std::string& acceptedVersion)
{
    const std::string out = folder + "/server.out";
    // Taken before the fork so that the child can tell whether its parent is still the same. If
    // the parent died before prctl took effect, the death signal would not come, and the changed
    // getppid() is the only sign of it.
    const pid_t parent = getpid();
    m_Pid = fork();
    if (m_Pid == 0)
    {
        // A test that crashes takes its server with it: the server would otherwise serve on forever.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
            _exit(127);
        const std::string data = folder;
        // The two streams go to separate files because the parent searches server.out for the
        // address line, while server.log is what the tests print when something fails.
        if (!freopen(out.c_str(), "w", stdout) || !freopen((folder + "/server.log").c_str(), "w", stderr))
            _exit(127);
        // A headless player's clock runs as fast as it draws, so its rounds may end sooner in real
        // time than their songs last: the margin pays them however fast the machine is.
        std::vector<const char*> arguments{ORVUN_SERVER_PROGRAM, "--listen", "127.0.0.1:0", "--data", data.c_str(),
                                           "--content", ORVUN_SERVER_CONTENT, "--round-margin", "600"};
        if (!acceptedVersion.empty())
            arguments.insert(arguments.end(), {"--accept-version", acceptedVersion.c_str()});
        // execv needs a null pointer after the last argument. The other entries are bare pointers
        // into strings that are still alive in this scope.
        arguments.push_back(nullptr);
        execv(ORVUN_SERVER_PROGRAM, const_cast<char* const*>(arguments.data()));
        // Reached only when execv fails. _exit skips the exit handlers and the unflushed stdio
        // buffers that the child inherited from the test process.
        _exit(127);
    }
    const std::string prefix = "orvun-server: listening on ";
    // At most 200 polls with 50 ms between them, so about ten seconds of waiting.
    for (int i = 0; i < 200 && m_Address.empty(); ++i)
    {
        const std::string text = ReadTextFile(out);
        const size_t at = text.find(prefix);
        const size_t end = text.find('\n', at);
        if (at != std::string::npos && end != std::string::npos)
            m_Address = text.substr(at + prefix.size(), end - at - prefix.size());
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// May be called repeatedly: the pid is set to -1 after the first stop, and the guard also covers a
// failed fork. The guard matters because kill with 0 or -1 would signal a whole group of
// processes. Waiting for the exit means that the server no longer writes to its files once this
// returns.
void GameServer::Stop()
{
    if (m_Pid <= 0)
        return;
    kill(m_Pid, SIGTERM);
    waitpid(m_Pid, nullptr, 0);
    m_Pid = -1;
}

// Sends one blocking request over a plain socket and returns the whole reply, status line and
// headers included, for HeaderValue to pick from. The reply is empty when the address is not a
// loopback http address or nothing accepts the connection.
std::string Post(const std::string& address, const std::string& path, const std::string& json, const std::string& cookie)
{
    const std::string prefix = "http://127.0.0.1:";
    if (address.compare(0, prefix.size(), prefix) != 0)
        return {};
    // stoi stops at the first character that is not a digit, so a slash or path after the port
    // does no harm.
    const int port = std::stoi(address.substr(prefix.size()));
    const int connection = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connection < 0 || connect(connection, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0)
        return {};
    std::string form = "json=";
    // Everything but letters and digits is percent-encoded, so {"a":1} is sent as
    // %7B%22a%22%3A1%7D. The unsigned type keeps isalnum defined for bytes above 127 and keeps
    // their hex form to two digits.
    for (unsigned char c : json)
    {
        char escaped[4];
        snprintf(escaped, sizeof(escaped), "%%%02X", c);
        form += isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(escaped);
    }
    std::string request = "POST /" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                          std::to_string(form.size()) + "\r\n" + (cookie.empty() ? "" : "Cookie: " + cookie + "\r\n") +
                          "\r\n" + form;
    // send may take only part of the request, so the loop goes on from what has been accepted.
    for (size_t sent = 0; sent < request.size();)
    {
        const ssize_t n = send(connection, request.data() + sent, request.size() - sent, 0);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    std::string reply;
    char buffer[4096];
    // The request asks for the connection to be closed, so the end of the stream marks the end of
    // the reply and no Content-Length has to be read.
    for (ssize_t n; (n = recv(connection, buffer, sizeof(buffer), 0)) > 0;)
        reply.append(buffer, static_cast<size_t>(n));
    close(connection);
    return reply;
}

// Finds a header by its exact spelling, case included, at the start of a line. The value ends at
// the first semicolon or line end, so "Set-Cookie: id=7; Path=/" gives "id=7", a form that Post
// takes as its cookie.
std::string HeaderValue(const std::string& reply, const std::string& name)
{
    const size_t at = reply.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return {};
    // Four characters surround the name: the carriage return and line feed before it, the colon
    // and space after it.
    const size_t begin = at + name.size() + 4;
    return reply.substr(begin, reply.find_first_of(";\r", begin) - begin);
}

// Makes a bundle of the game whose first level holds a single object running the given script from
// GameRunScripts.dll. Returns the bundle's folder, or an empty string when the content tool fails,
// in which case its output is in content.txt.
std::string BuildStartBundle(const std::string& folder, const std::string& script,
                             const std::function<void(nlohmann::json&)>& edit)
{
    nlohmann::json game = nlohmann::json::parse(ReadTextFile(std::string(ORVUN_GAME_CONTENT) + "/Game.json"));
    nlohmann::json& first = game["levels"][0];
    first["scene"] = "Assets/Scenes/" + script + ".scene";
    // The assignment replaces the level's whole object list, so none of its described objects
    // remain. The component finds its script through the id guestStartScript, which has to match
    // the MonoScript asset added next.
    first["objects"] = nlohmann::json::array({{{"name", script},
        {"components", {{{"class", "MonoBehaviour"},
                         {"fields", {{"m_Enabled", true}, {"m_Script", {{"ref", "guestStartScript"}}}}}}}}}});
    first["assets"].push_back({{"class", "MonoScript"}, {"id", "guestStartScript"},
        {"fields", {{"m_Name", script}, {"m_ClassName", script}, {"m_Namespace", "GameRunScripts"},
                    {"m_AssemblyName", "GameRunScripts.dll"}}}});
    // The assembly is entered both among the managed files and in MonoManager's names, under the
    // same file name that the MonoScript gives.
    game["managed"].push_back({{"file", "GameRunScripts.dll"}, {"source", "GameRunScripts.dll"}});
    game["managers"]["MonoManager"]["m_AssemblyNames"].push_back("GameRunScripts.dll");
    // The edit comes last, so it sees the start script already in place and can change anything
    // set above.
    if (edit)
        edit(game);
    const std::string description = folder + "/" + script + ".json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the tool reads it.
    std::ofstream(description) << game.dump(2);
    const std::string bundle = folder + "/" + script + "Bundle";
    const std::string command = std::string("'") + ORVUN_CONTENT + "' '" + description + "' '" + bundle + "/Data' --search '" +
                                ORVUN_MANAGED_DIR + "' --search '" + ORVUN_GAME_CONTENT + "' --search '" +
                                ORVUN_SAMPLE_CONTENT + "' --search '" + ORVUN_DEJAVU_FOLDER + "' > '" + folder +
                                "/content.txt' 2>&1";
    if (std::system(command.c_str()) != 0)
        return "";
    std::ofstream(bundle + "/Info.json") << ReadTextFile(std::string(ORVUN_GAME_CONTENT) + "/Info.json");
    return bundle;
}

namespace
{
// When a file was last written, in nanoseconds; 0 when it is missing.
long long WriteTime(const std::string& path)
{
    struct stat info{};
    if (stat(path.c_str(), &info) != 0)
        return 0;
    // Whole seconds alone would give two builds made within the same second one time.
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
}
}  // namespace

// Returns the folder and status of the run for this key, calling play only when no finished run
// exists for the present builds. Processes asking for the same run wait for each other on the
// lock, so one plays and the others read its result. If the lock cannot be taken, a test failure
// is added and the result has no folder.
SharedRunResult SharedRun(const std::string& key, const std::function<int(const std::string& folder)>& play)
{
    // The write times of the player, the server, the game bundle and the running test program go
    // into the folder's name. Rebuilding one of them therefore leads to a new folder instead of an
    // outdated result.
    std::string builds = key;
    for (const std::string& build : {std::string(ORVUN_PLAYER), std::string(ORVUN_SERVER_PROGRAM),
                                     std::string(ORVUN_GAME_BUNDLE) + "/Data/mainData", std::string("/proc/self/exe")})
        builds += " " + std::to_string(WriteTime(build));
    const std::string name = key + "-" + std::to_string(std::hash<std::string>()(builds));
    SharedRunResult result;
    std::filesystem::create_directories(ORVUN_SHARED_RUNS);
    // The lock file lies beside the run's folder, not in it, because the folder may be deleted
    // below while the lock is held.
    const std::string lockPath = std::string(ORVUN_SHARED_RUNS) + "/" + name + ".lock";
    // An flock belongs to the open file, which a forked child shares. Closing it on exec keeps a
    // server or player started by play from holding the lock after this process has let go.
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || flock(lock, LOCK_EX) != 0)
    {
        ADD_FAILURE() << "the shared run's lock " << lockPath << " could not be taken: " << strerror(errno);
        if (lock >= 0)
            close(lock);
        return result;
    }
    result.folder = std::string(ORVUN_SHARED_RUNS) + "/" + name;
    const std::string statusFile = result.folder + "/status";
    // Succeeds only when the file exists and begins with a number. A failed run's status counts as
    // well, so a failure is handed out again and not replayed.
    if (std::ifstream(statusFile) >> result.status)
    {
        close(lock);
        return result;
    }
    // A folder without its status is a run that was cut short: it is played again.
    std::filesystem::remove_all(result.folder);
    std::filesystem::create_directories(result.folder);
    result.status = play(result.folder);
    // Written after play has returned, so the file's presence marks the folder as complete. It is
    // closed before the lock is released, and a waiting process finds it whole.
    std::ofstream(statusFile) << result.status;
    close(lock);
    return result;
}

// Plays a match against a fresh server and returns the player's status. It returns -1 when the
// server or the bundle could not be made, with the cause in output.txt, where the player's own
// output would otherwise be.
int PlayRobotMatch(const std::string& folder, const std::string& script, int frames, const std::vector<std::string>& more)
{
    GameServer server(folder);
    if (server.Address().empty())
    {
        std::ofstream(folder + "/output.txt") << "the server did not start: " << ReadTextFile(folder + "/server.log");
        return -1;
    }
    std::ofstream(folder + "/address.txt") << server.Address();
    const std::string bundle = BuildStartBundle(folder, script);
    if (bundle.empty())
    {
        std::ofstream(folder + "/output.txt") << "the start bundle was not built: " << ReadTextFile(folder + "/content.txt");
        return -1;
    }
    std::vector<std::string> arguments = {"--home", folder + "/home", "--frames", std::to_string(frames), "--audio-out",
                                          folder + "/match.wav"};
    // The caller's options go in ahead of the bundle, which stays the last argument.
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back(bundle);
    // The player inherits the server's address through the environment. It is removed after the
    // run so that later runs of this process are not sent to a server that belongs to this one.
    setenv("ORVUN_GAME_SERVER_URL", server.Address().c_str(), 1);
    const int status = RunPlayerProgram(arguments, folder + "/output.txt");
    unsetenv("ORVUN_GAME_SERVER_URL");
    return status;
}

// The replica is part of the key: the same replica shares one match among tests, while different
// replicas are played separately and can be compared with each other.
SharedRunResult UntouchedRobotMatch(const std::string& replica)
{
    return SharedRun("untouched-match-" + replica, [](const std::string& folder) {
        // The run lasts two frames more than the frame of its screenshot.
        return PlayRobotMatch(folder, "RobotMatchStart", kUntouchedMatchResultsFrame + 2,
                              {"--screenshot", std::to_string(kUntouchedMatchResultsFrame) + ":" + folder + "/results.png"});
    });
}

// Counts overlapping matches too, since the search resumes one character on: "aa" occurs twice in
// "aaa".
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
// Reads the steps of a song by regular expression and returns them sorted by id, whatever their
// order in the file.
std::vector<SongStep> ReadSteps(const std::string& path)
{
    std::vector<SongStep> steps;
    const std::string text = ReadTextFile(path);
    // A row is matched up to its closing slash, so its attribute values must not contain one.
    const std::regex row("<Step ([^/]*)/>");
    const std::regex attribute("(\\w+)=\"([^\"]*)\"");
    for (auto r = std::sregex_iterator(text.begin(), text.end(), row); r != std::sregex_iterator(); ++r)
    {
        const std::string attributes = (*r)[1];
        std::map<std::string, std::string> values;
        for (auto a = std::sregex_iterator(attributes.begin(), attributes.end(), attribute); a != std::sregex_iterator();
             ++a)
            values[(*a)[1]] = (*a)[2];
        // An attribute that is absent reads as an empty string from the map, and stoi or stof then
        // throws, so the id, kind and three times are required in each row.
        SongStep step;
        step.id = std::stoi(values["id"]);
        step.kind = std::stoi(values["kind"]);
        step.time = std::stof(values["time"]);
        step.hold = std::stof(values["hold"]);
        step.approach = std::stof(values["approach"]);
        // "1,3" gives pads 1 and 3; an empty or absent list leaves the step without pads.
        std::istringstream pads(values["pads"]);
        for (std::string pad; std::getline(pads, pad, ',');)
            step.pads.push_back(std::stoi(pad));
        steps.push_back(step);
    }
    std::sort(steps.begin(), steps.end(), [](const SongStep& a, const SongStep& b) { return a.id < b.id; });
    return steps;
}

// Reads the first columns of each row as integers; SQLite turns a NULL into 0. A file that cannot
// be opened or a query that does not compile gives no rows, just as an empty table does.
std::vector<std::vector<long long>> StoredRows(const std::string& path, const char* query, int columns)
{
    std::vector<std::vector<long long>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, query, -1, &statement, nullptr);
        // The statement is null when the query could not be prepared.
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
        {
            std::vector<long long> row;
            for (int c = 0; c < columns; ++c)
                row.push_back(sqlite3_column_int64(statement, c));
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
    }
    // SQLite usually allocates the handle even when opening fails, so it is closed on both paths;
    // closing a null handle does nothing.
    sqlite3_close(db);
    return rows;
}

// Changes an existing store and tells whether each stage succeeded. Without the create flag a
// wrong path fails instead of leaving a new, empty database, and the timeout allows up to five
// seconds for another connection to release its lock.
bool StoreExecute(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    bool done = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
                sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

// Returns a byte offset into the file, not a sample number, or npos when nothing reaches the
// threshold. The channels are not told apart.
size_t FirstLoudSample(const std::string& wav)
{
    // The samples are taken to begin after a plain 44-byte WAV header. The bound leaves out a lone
    // last byte.
    for (size_t at = 44; at + 1 < wav.size(); at += 2)
    {
        // Little-endian 16-bit: the bytes 0x28 0x23 make 0x2328, which is 9000 and just loud
        // enough. The unsigned casts keep a low byte above 127 from spreading its sign over the
        // high one.
        const int16_t sample = static_cast<int16_t>(static_cast<uint8_t>(wav[at]) | static_cast<uint8_t>(wav[at + 1]) << 8);
        if (std::abs(sample) >= 9000)
            return at;
    }
    return std::string::npos;
}

namespace
{
// Where a widget of the results board's header sits on a screenshot: the header has slid to the
// board's middle, which is the screen's, and the board is 800 units high.
std::array<float, 2> HeaderPixel(const RgbaImage& shot, const nlohmann::json& widget)
{
    // On a shot 640 pixels high a unit is 0.8 pixels.
    const float pixelsPerUnit = shot.height / 800.0f;
    const std::array<float, 3> place = TransformVector(widget, "m_LocalPosition", {0, 0, 0});
    // Positions are measured from the middle with y upwards, while picture rows count downwards,
    // hence the minus.
    return {shot.width / 2 + place[0] * pixelsPerUnit, shot.height / 2 - place[1] * pixelsPerUnit};
}

const nlohmann::json& HeaderWidget(const std::string& name)
{
    return ChildObject(ChildObject(BuiltinObject("ResultsBoard"), "ResultsHeader"), name);
}
}  // namespace

void ExpectHeaderScore(const RgbaImage& shot, long long score)
{
    ExpectHeaderText(shot, "Score", std::to_string(score));
}

// Looks for white text at the place the description gives the header's child. A failed ASSERT here
// leaves only this helper; the calling test goes on unless it checks for failures itself.
void ExpectHeaderText(const RgbaImage& shot, const std::string& child, const std::string& text)
{
    ASSERT_EQ(1136, shot.width);
    const float pixelsPerUnit = shot.height / 800.0f;
    const std::array<float, 2> label = HeaderPixel(shot, HeaderWidget(child));
    // The label's 26 units are 20.8 pixels on a shot 640 high, rounded to 21.
    ExpectTextShown(shot, {static_cast<int>(label[0]), static_cast<int>(label[1])},
                    static_cast<int>(std::lround(26 * pixelsPerUnit)), text, {1, 1, 1}, "the " + child + " label");
}

// Checks a text glyph by glyph, so a wrong character is reported by its position. It relies on an
// empty column between neighbouring glyphs and on one byte for each character, so the text must
// have no spaces and no joined or multi-byte characters.
void ExpectGlyphsShown(const RgbaImage& shot, const std::array<int, 2>& near, int pixelSize, const std::string& text,
                       const std::array<float, 3>& tint, const std::string& what)
{
    const Box reach = InkNear(shot, near, pixelSize, text, tint);
    ASSERT_FALSE(reach.Empty()) << "no text at " << what;
    // Each run of inked columns is one glyph, in the text's order.
    std::vector<Box> glyphs;
    // Tells whether the column to the left had ink. A new box starts only at the first inked pixel
    // of a column that follows an empty one; later pixels extend the last box.
    bool inRun = false;
    for (int x = reach.x0; x < reach.x1; ++x)
    {
        bool column = false;
        for (int y = reach.y0; y < reach.y1; ++y)
            if (Inked(shot, tint, x, y))
            {
                if (!inRun && !column)
                    glyphs.emplace_back();
                glyphs.back().Add(x, y);
                column = true;
            }
        inRun = column;
    }
    std::string found;
    for (const Box& glyph : glyphs)
        found += " [" + std::to_string(glyph.x0) + ", " + std::to_string(glyph.y0) + " to " + std::to_string(glyph.x1) + ", " +
                 std::to_string(glyph.y1) + ")";
    // The counts must agree before the loop below may index the boxes by the text's characters.
    ASSERT_EQ(text.size(), glyphs.size()) << what << ": the glyphs of \"" << text << "\", found" << found;
    for (size_t i = 0; i < text.size(); ++i)
        ExpectInkIsText(shot, glyphs[i], pixelSize, text.substr(i, 1), tint, what + ", glyph " + std::to_string(i + 1));
}

// The static copy lives until the process ends, so the references and pointers that the lookups
// below return into it stay valid.
const nlohmann::json& GameDescription()
{
    static const nlohmann::json game = nlohmann::json::parse(ReadTextFile(std::string(ORVUN_GAME_CONTENT) + "/Game.json"));
    return game;
}

const nlohmann::json& BuiltinObject(const std::string& name)
{
    for (const nlohmann::json& asset : GameDescription()["builtin"])
        if (asset.value("name", "") == name)
            return asset;
    // Static because the function returns a reference, which must still be good after the failure
    // has been reported.
    static const nlohmann::json none;
    ADD_FAILURE() << "no prefab " << name;
    return none;
}

// Looks among the direct children only; deeper objects are reached by chaining calls, as
// HeaderWidget does. The parent must have a children list.
const nlohmann::json& ChildObject(const nlohmann::json& parent, const std::string& name)
{
    for (const nlohmann::json& child : parent["children"])
        if (child["name"] == name)
            return child;
    static const nlohmann::json none;
    ADD_FAILURE() << "no child " << name;
    return none;
}

// The fallback stands for a field the description leaves out, so callers pass the neutral value:
// zeros for a position, ones for a scale.
std::array<float, 3> TransformVector(const nlohmann::json& object, const char* field, std::array<float, 3> otherwise)
{
    const nlohmann::json& fields = object["transform"]["fields"];
    return fields.contains(field) ? fields[field].get<std::array<float, 3>>() : otherwise;
}

namespace
{
// A widget's image is recognised by its sourceAtlas field, not by its class. The pointer leads
// into the widget's own JSON and is null when no component has the field.
const nlohmann::json* ImageFields(const nlohmann::json& widget)
{
    for (const nlohmann::json& component : widget["components"])
        if (component["fields"].contains("sourceAtlas"))
            return &component["fields"];
    return nullptr;
}
}  // namespace

// Follows the widget's atlas reference to the builtin asset with that id, then the sprite's name
// to its picture file. Empty when one of these links is missing.
std::string SpriteFile(const nlohmann::json& widget, const std::string& sprite)
{
    const nlohmann::json* image = ImageFields(widget);
    if (image == nullptr)
        return "";
    const nlohmann::json& atlas = (*image)["sourceAtlas"]["ref"];
    for (const nlohmann::json& asset : GameDescription()["builtin"])
        if (asset.value("id", "") == atlas && asset.contains("sprites"))
            for (const nlohmann::json& entry : asset["sprites"])
                if (entry["name"] == sprite)
                    return std::string(ORVUN_GAME_CONTENT) + "/" + entry["file"].get<std::string>();
    return "";
}

// Compares the sprite's file with the shot, texel by texel. The sprite is taken to be drawn as a
// square with sides of the given number of pixels around the centre, in the widget's tint.
void ExpectSpriteShown(const RgbaImage& shot, const std::array<float, 2>& centre, float pixels, const nlohmann::json& widget,
                       const std::string& sprite, const std::string& what)
{
    const nlohmann::json* image = ImageFields(widget);
    ASSERT_NE(nullptr, image) << what << ": no image widget";
    const std::string file = SpriteFile(widget, sprite);
    ASSERT_FALSE(file.empty()) << what << ": the atlas " << (*image)["sourceAtlas"] << " has no sprite " << sprite;
    RgbaImage texels;
    ASSERT_TRUE(ReadPng(file, texels)) << file;
    // With at least three texels each way there is an inner one with eight neighbours. The loops
    // below skip the border for the same reason, so the neighbour test stays within the picture.
    ASSERT_GT(texels.width, 2);
    ASSERT_GT(texels.height, 2);
    const std::array<float, 4> tint = (*image).value("tint", std::array<float, 4>{1, 1, 1, 1});
    // Where the filter reaches a texel of another colour the shot shows a blend of the two.
    auto uniform = [&](int tx, int ty) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (std::memcmp(texels.PixelAt(tx, ty), texels.PixelAt(tx + dx, ty + dy), 4) != 0)
                    return false;
        return true;
    };
    int checked = 0;
    for (int ty = 1; ty + 1 < texels.height; ++ty)
        for (int tx = 1; tx + 1 < texels.width; ++tx)
        {
            // A clear texel shows whatever lies under the sprite.
            if (!uniform(tx, ty) || texels.PixelAt(tx, ty)[3] == 0)
                continue;
            ++checked;
            // The image's first row is the sprite's top.
            const int x = static_cast<int>(centre[0] + ((tx + 0.5f) / texels.width - 0.5f) * pixels);
            const int y = static_cast<int>(centre[1] + ((ty + 0.5f) / texels.height - 0.5f) * pixels);
            const uint8_t* texel = texels.PixelAt(tx, ty);
            const uint8_t* shown = shot.PixelAt(x, y);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(texel[c] * tint[c], shown[c], 6)
                    << what << ": texel (" << tx << ", " << ty << ") of " << sprite << " at (" << x << ", " << y << "), channel " << c;
        }
    // Without this a sprite whose texels were all skipped would pass with nothing compared.
    EXPECT_GT(checked, 0) << what << ": " << sprite << " has no texel amid its own colour";
}

namespace
{
// The group of a song of the song table; -1 when the table has no such song.
int SongGroup(int songId)
{
    const std::string table = ReadTextFile(std::string(ORVUN_GAME_CONTENT) + "/Songs.xml");
    static const std::regex row("<Music( [^>]*)/>");
    // The space before the name keeps the pattern from matching the end of a longer attribute
    // name. The attributes may stand in either order, since each is searched for separately.
    static const std::regex id(" id=\"([0-9]+)\"");
    static const std::regex group(" group=\"([0-9]+)\"");
    for (std::sregex_iterator at(table.begin(), table.end(), row), end; at != end; ++at)
    {
        const std::string attributes = (*at)[1];
        std::smatch identified, grouped;
        if (std::regex_search(attributes, identified, id) && std::stoi(identified[1]) == songId &&
            std::regex_search(attributes, grouped, group))
            return std::stoi(grouped[1]);
    }
    return -1;
}
}  // namespace

// The mark's sprite follows the song's group in the table, so a song of group 2 must show "kind2".
// The grade's sprite follows the grade passed in, from 0 to 6.
void ExpectHeaderMarks(const RgbaImage& shot, int songId, int grade)
{
    const int kind = SongGroup(songId);
    ASSERT_GE(kind, 0) << "song " << songId << " in the song table";
    ASSERT_TRUE(grade >= 0 && grade <= 6) << "grade " << grade;
    const float pixelsPerUnit = shot.height / 800.0f;
    // The mark has dropped to 100 units.
    const nlohmann::json& mark = HeaderWidget("Mark");
    // The size is given here and not read from the widget's scale as for the grade below: 100
    // units are 80 pixels on a shot 640 high.
    ExpectSpriteShown(shot, HeaderPixel(shot, mark), 100 * pixelsPerUnit, mark, "kind" + std::to_string(kind),
                      "the header's mark of song " + std::to_string(songId));
    // Grade 6 shares grade 0's sprite.
    const nlohmann::json& shown = HeaderWidget("Grade");
    ExpectSpriteShown(shot, HeaderPixel(shot, shown), TransformVector(shown, "m_LocalScale", {1, 1, 1})[0] * pixelsPerUnit, shown,
                      "grade" + std::to_string(grade % 6), "the header's grade " + std::to_string(grade));
}

// Blackens everything outside the box and keeps the picture's size, so positions in the full shot
// still hold for the part. The right and bottom edges are outside, and alpha is left as it was.
RgbaImage Only(const RgbaImage& shot, int x0, int y0, int x1, int y1)
{
    RgbaImage part = shot;
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x)
            if (x < x0 || x >= x1 || y < y0 || y >= y1)
                for (int c = 0; c < 3; ++c)
                    part.pixels[(static_cast<size_t>(y) * part.width + x) * 4 + c] = 0;
    return part;
}

// Each channel must be within the tolerance on its own. The right and bottom edges are excluded,
// so a box from (374, 422) to (420, 460) counts 46 * 38 = 1748 pixels when all match.
int CountNear(const RgbaImage& image, int x0, int y0, int x1, int y1, const std::array<int, 3>& colour, int tolerance)
{
    int count = 0;
    // What lies outside the picture matches nothing.
    for (int y = std::max(0, y0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, image.width); ++x)
        {
            const uint8_t* pixel = image.PixelAt(x, y);
            count += std::abs(pixel[0] - colour[0]) <= tolerance && std::abs(pixel[1] - colour[1]) <= tolerance &&
                     std::abs(pixel[2] - colour[2]) <= tolerance;
        }
    return count;
}

std::vector<std::pair<int, int>> StoredTallies(const std::string& path)
{
    std::vector<std::pair<int, int>> rows;
    for (const auto& row : StoredRows(path, "SELECT step_id, count FROM tallies ORDER BY rowid", 2))
        rows.emplace_back(static_cast<int>(row[0]), static_cast<int>(row[1]));
    return rows;
}

// Projects a point for an unturned camera looking along +z with a vertical view of 60 degrees. The
// point must lie in front of the camera, as the depth is a divisor.
ScreenPoint SceneProjection(const std::array<float, 3>& camera, const std::array<float, 3>& world, int width, int height)
{
    // Half the visible height at the point's depth: 10 units ahead it is about 5.77, so a point
    // that far above the camera's axis lands on row 0.
    const float halfHeight = std::tan(30.0f * 3.14159265f / 180.0f) * (world[2] - camera[2]);
    const float halfWidth = halfHeight * width / height;
    ScreenPoint point;
    point.x = (1 + (world[0] - camera[0]) / halfWidth) * width / 2;
    point.y = (1 - (world[1] - camera[1]) / halfHeight) * height / 2;
    return point;
}

// Returns the lowest and the highest corner of the mesh's vertices. The bounds begin inside out so
// that the first vertex sets both; a file without vertices leaves them that way.
std::array<std::array<float, 3>, 2> ObjBounds(const std::string& file)
{
    std::array<std::array<float, 3>, 2> bounds = {{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}}};
    std::ifstream lines(std::string(ORVUN_GAME_CONTENT) + "/Dancers/" + file);
    std::string line;
    while (std::getline(lines, line))
    {
        float v[3];
        // Lines such as "vn" and "vt" fail here too, because a number has to follow the v.
        if (std::sscanf(line.c_str(), "v %f %f %f", &v[0], &v[1], &v[2]) != 3)
            continue;
        for (int c = 0; c < 3; ++c)
        {
            bounds[0][c] = std::min(bounds[0][c], v[c]);
            bounds[1][c] = std::max(bounds[1][c], v[c]);
        }
    }
    return bounds;
}
namespace
{
// The sum of the local positions from a described object down to its descendant of that name;
// false when it has none.
bool PlaceOf(const nlohmann::json& object, const std::string& name, std::array<float, 3>& place)
{
    if (!object.is_object())
        return false;
    // Empty defaults let an object without a transform or a position count as standing at its
    // parent's origin.
    const nlohmann::json none = nlohmann::json::object();
    const std::array<float, 3> own =
        object.value("transform", none).value("fields", none).value("m_LocalPosition", std::array<float, 3>{0, 0, 0});
    if (object.value("name", "") == name)
    {
        place = own;
        return true;
    }
    for (const nlohmann::json& child : object.value("children", nlohmann::json::array()))
        if (PlaceOf(child, name, place))
        {
            // Each ancestor adds its position as the recursion returns: a child at y 0.5 under a
            // parent at y 1 gives 1.5. Turns and scales on the way are not applied.
            for (int c = 0; c < 3; ++c)
                place[c] += own[c];
            return true;
        }
    return false;
}

// Where the cap shows on a shot of a scene, from the description: the scene's camera and anchor,
// the dancer on the anchor at the scale the shop and the lobby give it (0.6, turned half a turn
// about y), its head's centre where the first body's bones put it, and the cap's mesh hung there
// at the accessory's scale 0.8. The projected corners' box, in pixels.
struct CapBox
{
    // Left and top belong to the box; right and bottom are one past it.
    int left = 0, top = 0, right = 0, bottom = 0;
};

CapBox ProjectedCap(int level, const std::string& anchorName, int width, int height)
{
    const nlohmann::json& game = GameDescription();
    std::array<float, 3> anchor{}, camera{}, head{};
    // Only the level's top objects are searched, and a name that is not found leaves its position
    // at the origin.
    for (const nlohmann::json& object : game["levels"][level]["objects"])
    {
        if (object["name"] == anchorName)
            anchor = TransformVector(object, "m_LocalPosition", {0, 0, 0});
        else if (object["name"] == "Main Camera")
            camera = TransformVector(object, "m_LocalPosition", {0, 0, 0});
    }
    head = BodyPlace("Head");
    const float dancerScale = 0.6f, capScale = 0.8f;
    const std::array<std::array<float, 3>, 2> cap = ObjBounds("Cap.obj");
    // Begins inside out, so the first corner replaces all four sides.
    CapBox box{width, height, 0, 0};
    for (int corner = 0; corner < 8; ++corner)
    {
        // The three bits of the corner's number choose low or high for x, y and z: corner 5 is
        // high x, low y and high z.
        const float x = cap[corner & 1][0], y = cap[(corner >> 1) & 1][1], z = cap[corner >> 2][2];
        // Turned half a turn about y: x and z change sign.
        const ScreenPoint at = SceneProjection(
            camera,
            {anchor[0] - dancerScale * (head[0] + capScale * x), anchor[1] + dancerScale * (head[1] + capScale * y),
             anchor[2] - dancerScale * (head[2] + capScale * z)},
            width, height);
        box.left = std::min(box.left, static_cast<int>(at.x));
        box.top = std::min(box.top, static_cast<int>(at.y));
        box.right = std::max(box.right, static_cast<int>(at.x) + 1);
        box.bottom = std::max(box.bottom, static_cast<int>(at.y) + 1);
    }
    return box;
}
}  // namespace

// Looks the part up in the bundle body0 and takes the first match, as later assets are not
// searched once it is found. A missing part is a test failure, and the place returned is then
// zero.
std::array<float, 3> BodyPlace(const std::string& part)
{
    std::array<float, 3> place{};
    bool found = false;
    for (const nlohmann::json& bundle : GameDescription()["bundles"])
        if (bundle.value("name", "") == "body0")
            for (const nlohmann::json& asset : bundle.value("assets", nlohmann::json::array()))
                found = found || PlaceOf(asset, part, place);
    EXPECT_TRUE(found) << "the body's " << part << " in the description";
    return place;
}

// Counts the cap's red in its projected box and in a wider ring about it, for the caller to judge.
// The area is that of the bare box, without the margin.
CapPixels CapOn(const RgbaImage& shot, int level, const std::string& anchorName)
{
    const CapBox box = ProjectedCap(level, anchorName, shot.width, shot.height);
    const std::array<int, 3> red = {230, 26, 26};
    const int margin = 4, ring = 40;
    CapPixels pixels;
    pixels.area = (box.right - box.left) * (box.bottom - box.top);
    pixels.inside = CountNear(shot, box.left - margin, box.top - margin, box.right + margin, box.bottom + margin, red, 40);
    // The ring's box encloses the inner one, 40 pixels against 4 on each side, so the difference
    // is the red outside the cap and cannot be negative.
    pixels.around = CountNear(shot, std::max(0, box.left - ring), std::max(0, box.top - ring), std::min(shot.width, box.right + ring),
                              std::min(shot.height, box.bottom + ring), red, 40) - pixels.inside;
    return pixels;
}

// The cap need not fill its box, so half is enough. For a box of 60 by 40 pixels more than 1200
// must be red, and with 1500 red inside fewer than 150 may lie around it.
void ExpectCapWorn(const RgbaImage& shot, int level, const std::string& anchorName, const std::string& what)
{
    const CapPixels pixels = CapOn(shot, level, anchorName);
    EXPECT_GT(pixels.inside, pixels.area / 2) << what << ": the cap over the head";
    EXPECT_LT(pixels.around, pixels.inside / 10) << what << ": and nowhere else near";
}

// The balance is the one before the purchase: from 1000 the last figure must be 1000 - kCapPrice.
// The price and the cost are equal because the cart is expected to hold the cap alone. The places
// are fixed pixels, not worked out from the shot's size.
void ExpectCart(const RgbaImage& cart, int balance, const std::string& what)
{
    const std::array<float, 3> priceTint = {1, 0.85f, 0.3f};
    ExpectTextShown(cart, {708, 191}, 24, std::to_string(kCapPrice), priceTint, what + ": the cap's price");
    ExpectTextShown(cart, {678, 397}, 24, std::to_string(kCapPrice), priceTint, what + ": the cost");
    ExpectTextShown(cart, {808, 397}, 24, std::to_string(balance - kCapPrice), {1, 1, 1}, what + ": what is left");
}
}  // namespace gamerun
