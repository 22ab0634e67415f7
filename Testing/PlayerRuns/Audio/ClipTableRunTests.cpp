// Clips of every kind the content tool takes (WAV of 8, 16 and 24 bits and Ogg Vorbis, mono and
// stereo, at several rates) in each load mode, built into a game by orvun-content and played by
// orvun-player headless into a sound file. A script plays each clip alone (Testing/PlayerRuns/Audio/
// ClipTable.cs) and prints what the clip reports; the sound file shows where each one sounded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"

namespace
{
// As ClipTable.kFramesApart.
constexpr int kFramesApart = 16;
constexpr double kSeconds = 0.2;
constexpr int kOutputRate = 44100;
// A sample of the mix louder than this is sound.
constexpr int kThreshold = 328;

struct SoundFile
{
    const char* name;
    int frequency;
    int channels;
    int bits;
    bool ogg;  // encoded from the WAV of the same tone
};

const SoundFile kFiles[] = {
    {"wav8-mono", 11025, 1, 8, false},   {"wav8-stereo", 22050, 2, 8, false},
    {"wav16-mono", 22050, 1, 16, false}, {"wav16-stereo", 44100, 2, 16, false},
    {"wav24-mono", 44100, 1, 24, false}, {"wav24-stereo", 48000, 2, 24, false},
    {"ogg-mono", 22050, 1, 16, true},    {"ogg-stereo", 44100, 2, 16, true},
};

struct Row
{
    std::string name;  // the source's game object; the script plays them in name order
    const SoundFile* file;
    int loadMode;
};

// What the script printed for a source.
struct Report
{
    long frame = 0;  // Time.frameCount
    double dspTime = 0.0;
    bool playing = false;
    double length = 0.0;
    long samples = 0, frequency = 0, channels = 0;
};

// The mix as 16-bit stereo frames.
struct Mix
{
    std::vector<int16_t> left, right;
};

class ClipTableRunTest : public testing::Test
{
protected:
    void SetUp() override { m_Folder = MakeTemporaryFolder(); }

    std::string PathOf(const std::string& name) const { return m_Folder + "/" + name; }

    static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

    // A square tone; stereo files have the right channel at half the left's level, so that a
    // channel lost, swapped or mixed into the other shows.
    void MakeSoundFile(const SoundFile& file)
    {
        const std::string wav = PathOf(std::string(file.name) + ".wav");
        const std::string format = "-r " + std::to_string(file.frequency) + " -c " + std::to_string(file.channels) +
                                   " -b " + std::to_string(file.bits);
        const std::string levels = file.channels == 1 ? "vol 0.5" : "remix 1v0.5 1v0.25";
        ASSERT_TRUE(Run("sox -q -D -n " + format + " '" + wav + "' synth " + std::to_string(kSeconds) +
                        " square 441 " + levels))
            << file.name;
        if (file.ogg)
        {
            ASSERT_TRUE(Run("oggenc -Q '" + wav + "' -o '" + PathOf(std::string(file.name) + ".ogg") + "'"));
        }
    }

    // The level of each channel of the file's tone (RMS, full scale 1).
    std::vector<double> SourceLevels(const SoundFile& file)
    {
        const std::string raw = PathOf(std::string(file.name) + ".f32");
        EXPECT_TRUE(Run("sox '" + PathOf(std::string(file.name) + ".wav") + "' -t f32 '" + raw + "'"));
        std::ifstream in(raw, std::ios::binary);
        std::vector<double> sums(file.channels, 0.0);
        size_t frames = 0;
        for (float v[2]; in.read(reinterpret_cast<char*>(v), sizeof(float) * file.channels); ++frames)
            for (int c = 0; c < file.channels; ++c)
                sums[c] += double(v[c]) * v[c];
        for (double& sum : sums)
            sum = frames ? std::sqrt(sum / frames) : 0.0;
        return sums;
    }

    // The game: a listener and a script that plays the table, a source of its own per row, and one
    // source that plays on awake.
    void WriteGame(const std::vector<Row>& rows, const Row& awake)
    {
        std::ostringstream objects, assets;
        auto add = [&](const Row& row, bool playOnAwake) {
            const std::string id = "clip-" + row.name;
            objects << ",\n{\"name\": \"" << row.name << "\", \"components\": [{\"class\": \"AudioSource\", "
                    << "\"fields\": {\"m_audioClip\": {\"ref\": \"" << id << "\"}, \"m_PlayOnAwake\": "
                    << (playOnAwake ? "true" : "false") << "}}]}";
            assets << ",\n{\"class\": \"AudioClip\", \"id\": \"" << id << "\", \"audio\": \"" << row.file->name
                   << (row.file->ogg ? ".ogg" : ".wav") << "\", \"loadMode\": " << row.loadMode
                   << ", \"fields\": {\"m_Name\": \"" << row.name << "\"}}";
        };
        add(awake, true);
        for (const Row& row : rows)
            add(row, false);
        std::ofstream(PathOf("Game.json"))
            << "{\"managed\": [{\"file\": \"OrvunEngine.dll\", \"source\": \"OrvunEngine.dll\"},\n"
               "             {\"file\": \"AudioRunScripts.dll\", \"source\": \"AudioRunScripts.dll\"}],\n"
               " \"managers\": {\"MonoManager\": {\"m_AssemblyNames\": [\"OrvunEngine.dll\", \"\", "
               "\"AudioRunScripts.dll\"]}},\n"
               " \"levels\": [{\"scene\": \"Assets/Scenes/Clips.scene\", \"objects\": [\n"
               "{\"name\": \"Table\", \"components\": [{\"class\": \"AudioListener\"}, {\"class\": "
               "\"MonoBehaviour\", \"fields\": {\"m_Script\": {\"ref\": \"table\"}}}]}"
            << objects.str()
            << "],\n \"assets\": [\n"
               "{\"class\": \"MonoScript\", \"id\": \"table\", \"fields\": {\"m_Name\": \"ClipTable\", "
               "\"m_ClassName\": \"ClipTable\", \"m_Namespace\": \"AudioRun\", \"m_AssemblyName\": "
               "\"AudioRunScripts.dll\"}}"
            << assets.str() << "]}]}\n";
        std::filesystem::create_directories(PathOf("Clips.app"));
        std::ofstream(PathOf("Clips.app/Info.json")) << "{\"CFBundleIdentifier\": \"org.orvun.cliptable\"}";
    }

    // Everything the script printed after the prefix, by source.
    std::map<std::string, Report> Reports(const std::string& output, const std::string& prefix) const
    {
        std::map<std::string, Report> reports;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind(prefix, 0) != 0)
                continue;
            std::istringstream words(line.substr(prefix.size()));
            std::string name, word;
            words >> name;
            Report report;
            while (words >> word)
            {
                const std::string key = word.substr(0, word.find('='));
                const std::string value = word.substr(word.find('=') + 1);
                if (key == "frame")
                    report.frame = std::stol(value);
                else if (key == "dsp")
                    report.dspTime = std::stod(value);
                else if (key == "playing")
                    report.playing = value == "True";
                else if (key == "length")
                    report.length = std::stod(value);
                else if (key == "samples")
                    report.samples = std::stol(value);
                else if (key == "frequency")
                    report.frequency = std::stol(value);
                else if (key == "channels")
                    report.channels = std::stol(value);
            }
            reports[name] = report;
        }
        return reports;
    }

    static Mix ReadMix(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Mix mix;
        EXPECT_GT(bytes.size(), 44u);
        if (bytes.size() <= 44)
            return mix;
        uint16_t channels = 0;
        uint32_t rate = 0;
        std::memcpy(&channels, bytes.data() + 22, 2);
        std::memcpy(&rate, bytes.data() + 24, 4);
        EXPECT_EQ(2, channels);
        EXPECT_EQ(uint32_t(kOutputRate), rate);
        for (size_t i = 44; i + 4 <= bytes.size(); i += 4)
        {
            int16_t frame[2];
            std::memcpy(frame, bytes.data() + i, 4);
            mix.left.push_back(frame[0]);
            mix.right.push_back(frame[1]);
        }
        return mix;
    }

    static bool Loud(const Mix& mix, size_t i)
    {
        return std::abs(mix.left[i]) > kThreshold || std::abs(mix.right[i]) > kThreshold;
    }

    // The first and one past the last loud frame in [begin, end), or (end, end) when all is quiet.
    static std::pair<size_t, size_t> SoundIn(const Mix& mix, size_t begin, size_t end)
    {
        end = std::min(end, mix.left.size());
        size_t first = begin;
        while (first < end && !Loud(mix, first))
            ++first;
        if (first == end)
            return {end, end};
        size_t last = end;
        while (!Loud(mix, last - 1))
            --last;
        return {first, last};
    }

    static double Level(const std::vector<int16_t>& samples, size_t begin, size_t end)
    {
        double sum = 0.0;
        for (size_t i = begin; i < end; ++i)
            sum += double(samples[i]) * samples[i];
        return end > begin ? std::sqrt(sum / double(end - begin)) / 32768.0 : 0.0;
    }

    // The clip of the row sounded from where its Play's frame began, within that frame's mix, for
    // its whole length, at its own levels.
    void ExpectSounded(const Mix& mix, const Row& row, size_t start, size_t block, size_t end)
    {
        SCOPED_TRACE(row.name);
        const std::pair<size_t, size_t> sound = SoundIn(mix, start >= block ? start - block : 0, end);
        ASSERT_LT(sound.first, sound.second) << "silent";
        EXPECT_GE(sound.first, start) << "sounded before its Play";
        EXPECT_LT(sound.first, start + block) << "started " << sound.first - start << " samples after its Play";
        const double expected = kSeconds * kOutputRate;
        EXPECT_NEAR(expected, double(sound.second - sound.first), 32.0);
        const std::vector<double> levels = SourceLevels(*row.file);
        const size_t stop = std::min(sound.second, sound.first + size_t(expected));
        EXPECT_NEAR(levels[0], Level(mix.left, sound.first, stop), levels[0] * 0.05);
        const double right = levels[row.file->channels - 1];
        EXPECT_NEAR(right, Level(mix.right, sound.first, stop), right * 0.05);
    }

    void ExpectReported(const Report& report, const Row& row)
    {
        SCOPED_TRACE(row.name);
        const long samples = std::lround(kSeconds * row.file->frequency);
        EXPECT_TRUE(report.playing);
        EXPECT_EQ(samples, report.samples);
        EXPECT_EQ(row.file->frequency, report.frequency);
        EXPECT_EQ(row.file->channels, report.channels);
        EXPECT_NEAR(kSeconds, report.length, 0.0015);
    }

    std::string m_Folder;
};

TEST_F(ClipTableRunTest, EveryClipSoundsInEveryLoadModeFromTheFrameItIsPlayedAndReportsItsFormat)
{
    std::vector<Row> rows;
    for (const SoundFile& file : kFiles)
    {
        MakeSoundFile(file);
        for (int mode = 0; mode < 3; ++mode)
        {
            const std::string index = std::to_string(rows.size());
            rows.push_back({"row" + std::string(2 - index.size(), '0') + index + "-" + file.name + "-mode" +
                                std::to_string(mode),
                            &file, mode});
        }
    }
    const Row awake = {"awake-wav16-mono", &kFiles[2], 0};
    WriteGame(rows, awake);
    const std::string bundle = PathOf("Clips.app");
    ASSERT_TRUE(Run(std::string("'") + ORVUN_CONTENT + "' '" + PathOf("Game.json") + "' '" + bundle +
                    "/Data' --search '" + ORVUN_MANAGED_DIR + "' > '" + PathOf("content.txt") + "' 2>&1"))
        << ReadTextFile(PathOf("content.txt"));

    // The last clip is played at the table's last row and sounds for less than a row's frames.
    const int frames = kFramesApart * int(rows.size() + 2);
    const std::string mixPath = PathOf("mix.wav");
    ASSERT_EQ(0, RunPlayerProgram({"--home", PathOf("home"), "--frames", std::to_string(frames), "--audio-out", mixPath,
                                   bundle},
                                  PathOf("output.txt")))
        << ReadTextFile(PathOf("output.txt"));
    const std::string output = ReadTextFile(PathOf("output.txt"));
    const std::map<std::string, Report> reports = Reports(output, "clip: ");
    const std::map<std::string, Report> awakeReports = Reports(output, "awake: ");
    ASSERT_EQ(rows.size(), reports.size()) << output;
    ASSERT_EQ(1u, awakeReports.size()) << output;
    const Mix mix = ReadMix(mixPath);
    ASSERT_FALSE(mix.left.empty());

    // A frame mixes the samples of its share of the clock: the rows are played a fixed number of
    // frames apart.
    const double firstTime = reports.at(rows.front().name).dspTime;
    const double rowTime = (reports.at(rows.back().name).dspTime - firstTime) / double(rows.size() - 1);
    const size_t block = size_t(std::lround(rowTime * kOutputRate / kFramesApart));
    ASSERT_GT(block, 0u);

    const Report& awakeReport = awakeReports.at(awake.name);
    ExpectReported(awakeReport, awake);
    const size_t awakeStart = size_t(std::lround(awakeReport.dspTime * kOutputRate));
    // Played while the level woke, before the first frame of the script was mixed.
    const std::pair<size_t, size_t> awakeSound = SoundIn(mix, 0, size_t(std::lround(firstTime * kOutputRate)));
    EXPECT_LT(awakeSound.first, awakeSound.second) << "the source that plays on awake was silent";
    EXPECT_LT(awakeSound.first, awakeStart + block);

    // Each frame's Play starts its clip in that frame's own share of the mix.
    const long firstBlock = std::lround(firstTime * kOutputRate) / long(block);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const Report& report = reports.at(rows[i].name);
        ExpectReported(report, rows[i]);
        const size_t start = size_t(std::lround(report.dspTime * kOutputRate));
        EXPECT_EQ(report.frame - reports.at(rows.front().name).frame, long(start / block) - firstBlock)
            << rows[i].name;
        const size_t next = i + 1 < rows.size()
                                ? size_t(std::lround(reports.at(rows[i + 1].name).dspTime * kOutputRate))
                                : mix.left.size();
        ExpectSounded(mix, rows[i], start, block, next);
    }
}
}  // namespace
