// A fuzz target's seed replay, the program the default build makes of each target so that the
// suite sees a target that no longer starts or that traps on its own seeds. It starts the target
// as libFuzzer does, feeds it every file of the seed folders given (in name order), then a fixed
// set of inputs of its own: the empty one and pseudo-random bytes of several lengths, which is what
// the targets that make their valid input themselves start from. A trap or a crash fails the test.
//
//   <target>Seeds [seed folder...]

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace
{
std::vector<std::string> FilesOf(const std::string& folder)
{
    std::vector<std::string> files;
    if (DIR* directory = opendir(folder.c_str()))
    {
        while (const dirent* entry = readdir(directory))
            if (entry->d_type == DT_REG)
                files.push_back(folder + "/" + entry->d_name);
        closedir(directory);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// As libFuzzer does, an empty input too comes at an address, never null.
void Feed(const std::vector<uint8_t>& bytes)
{
    static const uint8_t kNothing = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &kNothing : bytes.data(), bytes.size());
}
}  // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    size_t seeds = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::vector<std::string> files = FilesOf(argv[i]);
        if (files.empty())
        {
            std::fprintf(stderr, "%s: no seed files in %s\n", argv[0], argv[i]);
            return 1;
        }
        for (const std::string& file : files)
        {
            std::ifstream in(file, std::ios::binary);
            Feed(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
            ++seeds;
        }
    }
    uint32_t state = 1;
    for (size_t length : {0, 1, 2, 3, 4, 8, 13, 16, 32, 64, 100, 256, 1000, 4096})
    {
        std::vector<uint8_t> bytes(length);
        for (uint8_t& byte : bytes)
        {
            state = state * 1664525u + 1013904223u;
            byte = uint8_t(state >> 24);
        }
        Feed(bytes);
    }
    std::printf("%zu seeds and 14 fixed inputs replayed\n", seeds);
    return 0;
}
