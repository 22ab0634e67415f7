#pragma once
// One run of the player: the host made from the command line, the application launched with
// OrvunAppController as its delegate, the engine started on the next turn of the main queue, and
// then one display-link tick per host frame until the run ends (the application terminates, a
// quit, or the --frames budget). Main thread only; one run per process.

#include <memory>

class Host;
class OrvunAppController;

class OrvunPlayer
{
public:
    static constexpr int kContinue = -1;

    OrvunPlayer();
    ~OrvunPlayer();

    // Parses the options, starts the host, registers the engine's start-up and launches the
    // application, whose engine start runs here too. kContinue, or the exit status when the run
    // cannot go on (0 once the usage asked for is printed, 2 for a bad command line, 1 when the
    // host cannot start). A failing engine start ends the process with status 1 itself.
    int Start(int argc, const char* const* argv);
    // One tick; false once the run is over (the engine has been shut down then).
    bool RunFrame();
    // The exit status: 1 when anything the run was asked to write could not be written.
    int Finish();

    Host& GetHost() { return *m_Host; }

    // Start, every frame, Finish.
    static int Main(int argc, const char* const* argv);

private:
    std::unique_ptr<Host> m_Host;
    std::unique_ptr<OrvunAppController> m_Controller;
};
