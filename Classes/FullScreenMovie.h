#pragma once
// The shell's full-screen movies: one at a time over the host's movie player. Starting hides the
// on-screen keyboard, pauses the engine (2) and gives the movie the touches; the movie's end
// (its last frame, a failure, a touch with control mode 2, StopFullScreenMovie, the application
// resigning active) gives them back and resumes the engine, so a movie never leaves it paused.
// A path plays the bundle's "Data/Raw/" + path, or the bundle path itself when it begins with
// "/"; a text with "://" is an address. Relative paths stay inside "Data/Raw/", "/" paths inside
// the bundle, and addresses are http or https only: anything else is refused with its reason
// logged. Main thread only.

#include <cstdint>
#include <string>

// Each channel: 0 when negative or not a number, 255 above 1, else channel x 255 + 0.5 truncated.
void MovieColourBytes(const float colour[4], uint8_t bytes[4]);

struct MovieLocation
{
    std::string location;
    bool network = false;
};
// The file or address `path` plays, or false with the reason it is refused.
bool ResolveMoviePath(const std::string& path, const std::string& bundlePath, MovieLocation& resolved,
                      std::string& reason);

// Control modes 0-3: 0 full controls and 1 embedded ones (stop, play/pause, progress), 2 none and
// ends at a touch, 3 none. The movie's sound goes through the mixer, on the frame clock headless.
// Scaling modes 0-3 (none, aspect fit, aspect fill, fill). False when nothing was started: a
// movie already plays, the path is empty or it is refused.
bool PlayFullScreenMovie(const char* path, const uint8_t colour[4], int controlMode, int scalingMode);
void StopFullScreenMovie();
bool IsFullScreenMoviePlaying();
// Once a display-link tick while a movie plays: shows its frame due now and presents it. False
// when no movie plays (any more), and the engine's frame should run.
bool UpdateFullScreenMovie();
