#pragma once
// Whole player runs for the tests. Each run needs a fresh process (the script runtime starts once
// per process), so a test runs itself again as a child that drives an OrvunPlayer frame by frame
// with real assertions, while the parent checks the child's exit status and output.
//
// The bundle the runs play is written once by the parent: Info.json, a "mainData" with the five
// managers the engine reads before graphics, and the engine assembly.

#include <string>
#include <vector>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GlobalGameManager.h"

// A global manager with nothing stored of its own, standing in for the managers whose classes
// later parts of the engine build (graphics settings, the script mapper, resources, networking).
template <int kID>
class StandInManager : public GlobalGameManager
{
public:
    static constexpr int kClassID = kID;

    explicit StandInManager(MemoryLabel label) : GlobalGameManager(label) {}
    int GetClassID() const override { return kClassID; }

    static void RegisterClass()
    {
        if (!ClassRegistry::FindClass(GlobalGameManager::kClassID))
            GlobalGameManager::RegisterClass();
        ClassRegistry::RegisterClass(kClassID, GlobalGameManager::kClassID, ClassName(), sizeof(StandInManager),
                                     &ProduceObject<StandInManager>, false);
    }

private:
    static const char* ClassName();
};

constexpr int kGraphicsSettingsClassID = 30;
// Before the engine registers its classes, in the parent and in every child.
void AnnounceStandInManagers();

// The bundle of the runs (read-only; each run has its own home).
std::string GetTestBundlePath();
std::string GetTestBundleIdentifier();

bool IsTestChild();
// Runs the current test again in a child with the environment assignments ("NAME=value ...");
// its standard output and error go to outputPath. The child's exit status.
int RunThisTestInChild(const std::string& environment, const std::string& outputPath);
// The player program itself, its standard output and error into one file, or each into its own
// (errorPath given), or its standard output through a pipe (throughPipe).
int RunPlayerProgram(const std::vector<std::string>& arguments, const std::string& outputPath,
                     const std::string& errorPath = "", bool throughPipe = false);

std::string ReadTextFile(const std::string& path);
// A fresh temporary folder, deleted by the parent at the end of the test binary.
std::string MakeTemporaryFolder();

// The folder the parent made for the current test, as the child sees it.
std::string GetChildFolder();
// The player's command line for a run of the test bundle with the home in the folder.
std::vector<std::string> PlayerArguments(const std::string& folder, const std::vector<std::string>& extra);
