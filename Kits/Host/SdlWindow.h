#pragma once
// The window of a windowed run (SDL2): shows each presented frame scaled to the window and turns
// the window's input into the events a device would get. The mouse is one finger (finger 0,
// while the left button is held), typed text goes to the on-screen keyboard with Return as its
// Done and Escape as its Cancel, and closing the window quits the run.
// A real window needs an X server; SDL_VIDEODRIVER=offscreen runs without one.

#include <string>
#include <vector>

#include "Kits/Host/RgbaImage.h"
#include "Kits/Host/ScenarioEvent.h"

struct SDL_Window;

class SdlWindow
{
public:
    SdlWindow() = default;
    ~SdlWindow() { Close(); }
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The size is the screen's in points; touch positions are reported in those points.
    bool Open(const std::string& title, int widthPoints, int heightPoints, std::string& error);
    void Close();
    bool IsOpen() const { return m_Window != nullptr; }
    void Resize(int widthPoints, int heightPoints);

    bool Show(const RgbaImage& image, std::string& error);

    // Appends the events of the input that came since the last call, in order.
    void PollEvents(std::vector<ScenarioEvent>& events);

    SDL_Window* GetHandle() const { return m_Window; }
    int GetWidthPoints() const { return m_WidthPoints; }
    int GetHeightPoints() const { return m_HeightPoints; }

private:
    void AddTouch(std::vector<ScenarioEvent>& events, TouchPhase phase, int windowX, int windowY);

    SDL_Window* m_Window = nullptr;
    int m_WidthPoints = 0;
    int m_HeightPoints = 0;
    bool m_MouseDown = false;
    int m_TapCount = 1;
};
