#include "Classes/OrvunPlayer.h"

#include <cstdio>

#include "Classes/DisplayLink.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/OrvunAppController.h"
#include "Classes/ProcessEntry.h"
#include "Classes/ScriptCalendarClock.h"
#include "Kits/Audio/AudioOutput.h"
#include "Kits/Host/CrashReporter.h"
#include "Kits/Host/Host.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Mono/Bindings/RandomState.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
double ReadFrameClock()
{
    return GetShellHost().GetFrameClock().GetTimestamp();
}

// Headless, the mix follows the virtual frame clock, so a file of it is the same on every run; in
// a window it runs in real time, through SDL unless it goes to a file.
void ChooseAudioOutput(const HostOptions& options, const std::vector<ScenarioEvent>& microphones)
{
    AudioKit::OutputSettings settings;
    for (const ScenarioEvent& microphone : microphones)
        settings.recordDevices.push_back({microphone.text, microphone.file});
    if (!options.audioOutPath.empty())
    {
        settings.device = AudioKit::OutputDevice::kWavFile;
        settings.wavPath = options.audioOutPath;
    }
    else if (options.window)
        settings.device = AudioKit::OutputDevice::kSdl;
    if (!options.window)
        settings.clock = &ReadFrameClock;
    // In a window the machine's own microphones record too, after the scenario's files.
    settings.captureDevices = options.window;
    AudioKit::SetOutputSettings(settings);
}
}  // namespace

OrvunPlayer::OrvunPlayer() : m_Host(new Host())
{
}

OrvunPlayer::~OrvunPlayer() = default;

int OrvunPlayer::Start(int argc, const char* const* argv)
{
    HostOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error))
    {
        std::fprintf(stderr, "orvun-player: %s\n%s", error.c_str(), HostOptions::Usage());
        return 2;
    }
    if (options.help)
    {
        std::fputs(HostOptions::Usage(), stdout);
        return 0;
    }
    if (options.seed >= 0)
        GetScriptRandomState().Seed(static_cast<uint32_t>(options.seed));
    if (options.jobWorkers >= 0)
        SetJobWorkerCount(static_cast<int>(options.jobWorkers));
    if (!m_Host->Start(options, error))
    {
        std::fprintf(stderr, "orvun-player: %s\n", error.c_str());
        return 1;
    }
    DetectOSVersion(m_Host->GetDeviceProfile().GetSystemVersion());
    const std::string reports = m_Host->GetSandbox().GetCachesDirectory() + "/" + CrashReporter::kFolderName;
    if (!CrashReporter::Install(reports, error))
        ErrorString("Crashes will leave no report: " + error);
    SetCommandLine(argc, argv);
    LogRegisteredScriptModules();
    if (const std::string& notice = m_Host->GetGameCenter().GetIgnoredStoreNotice(); !notice.empty())
        WarningString(notice);
    if (!m_Host->GetUserDefaults().LastError().empty())
        ErrorString("The player preferences could not be read and start empty: " +
                    m_Host->GetUserDefaults().LastError());

    SetShellHost(m_Host.get());
    RegisterHeadlessScriptCalendarClock(*m_Host);
    ChooseAudioOutput(options, m_Host->GetMicrophones());
    m_Controller.reset(new OrvunAppController(*m_Host));
    m_Host->GetApplication().Launch(*m_Controller);
    // The window shows the launch screen before the next turn of the main queue starts the engine.
    if (!m_Host->ShowLaunchFrame(error))
    {
        ErrorString("The launch screen could not be shown or written: " + error);
        ReportRunFailure();
    }
    // The next turn of the main queue: the engine start the launch scheduled.
    m_Host->GetMainQueue().RunPending();
    WaitForBackgroundWork();
    return kContinue;
}

bool OrvunPlayer::RunFrame()
{
    // Touches and sensor readings go to the host's device services, and from there to the view
    // and the engine's sensors; the host acts on the life-cycle, language, screenshot and quit
    // events itself.
    Host& host = *m_Host;
    const bool running = m_Host->BeginFrame([&host](const ScenarioEvent& event) { host.DeliverToDevice(event); });
    std::string warnings = m_Host->TakeScenarioWarnings();
    if (!warnings.empty())
    {
        warnings.pop_back();
        WarningString("The scenario is played as written, but:\n" + warnings);
    }
    if (!running)
        return false;
    if (HasDisplayLink())
        m_Controller->RepaintDisplayLink();
    WaitForBackgroundWork();
    std::string error;
    if (!m_Host->EndFrame(error))
    {
        ErrorString("The screenshot could not be written: " + error);
        ReportRunFailure();
    }
    return true;
}

int OrvunPlayer::Finish()
{
    SetShellHost(nullptr);
    // A picture asked for and never made is a failed run, however the run ended.
    const std::string missed = m_Host->DescribeMissedScreenshots();
    if (!missed.empty())
        std::fprintf(stderr, "orvun-player: %s", missed.c_str());
    return HasRunFailed() || !missed.empty() ? 1 : 0;
}

int OrvunPlayer::Main(int argc, const char* const* argv)
{
    OrvunPlayer player;
    const int status = player.Start(argc, argv);
    if (status != kContinue)
        return status;
    while (player.RunFrame())
    {
    }
    return player.Finish();
}
