/*
 * Owns one SDL window and carries data both ways: frames go out through its window surface, input
 * comes back as scenario events. Opening takes a reference on SDL's video subsystem and closing
 * gives it back, with the window pointer telling whether one is held. The size in points is the
 * coordinate system of the touches, whatever size the window really has. The mouse state lives
 * between polls, so a drag may span many of them.
 */
#include "Kits/Host/SdlWindow.h"

#include <SDL.h>

bool SdlWindow::Open(const std::string& title, int widthPoints, int heightPoints, std::string& error)
{
    // Reopening drops the old window and its video reference first, so the two stay paired.
    Close();
    // An accelerated window surface would make a GL context of SDL's own current on this thread,
    // in place of the engine's.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        error = std::string("cannot start SDL's video (is there an X server? SDL_VIDEODRIVER=offscreen runs without "
                            "one): ") +
                SDL_GetError();
        return false;
    }
    m_Window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, widthPoints,
                                heightPoints, 0);
    if (!m_Window)
    {
        error = std::string("cannot open the window: ") + SDL_GetError();
        // Close returns early without a window, so the reference taken above has to be given back
        // here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    m_WidthPoints = widthPoints;
    m_HeightPoints = heightPoints;
    // A press held in an earlier window must not turn the first motion in this one into a kMoved
    // without a kBegan.
    m_MouseDown = false;
    return true;
}

void SdlWindow::Close()
{
    if (!m_Window)
        return;
    SDL_DestroyWindow(m_Window);
    m_Window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::Resize(int widthPoints, int heightPoints)
{
    m_WidthPoints = widthPoints;
    m_HeightPoints = heightPoints;
    // With no window only the stored size changes, and the next Open replaces it.
    if (m_Window)
        SDL_SetWindowSize(m_Window, widthPoints, heightPoints);
}

bool SdlWindow::Show(const RgbaImage& image, std::string& error)
{
    // Fetched anew for each frame, since SDL invalidates a window's surface when the window is
    // resized.
    SDL_Surface* target = m_Window ? SDL_GetWindowSurface(m_Window) : nullptr;
    if (!target)
    {
        error = std::string("the window has no surface to show the frame on: ") + (m_Window ? SDL_GetError() : "not open");
        return false;
    }
    // Wraps the pixels without copying them, so the image must outlive this surface. The cast
    // drops const only to suit SDL's signature: the blit reads from the frame. Rows are taken as
    // tightly packed, four bytes a pixel.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                            image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!frame)
    {
        error = std::string("cannot wrap the frame for the window: ") + SDL_GetError();
        return false;
    }
    // The frame's alpha is the engine's, not a request to blend with what the window showed.
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    // Null rectangles stretch the whole frame over the whole window, so differing proportions
    // distort it. The window is updated only after a blit that worked.
    const bool shown = SDL_BlitScaled(frame, nullptr, target, nullptr) == 0 && SDL_UpdateWindowSurface(m_Window) == 0;
    if (!shown)
        error = std::string("cannot show the frame in the window: ") + SDL_GetError();
    SDL_FreeSurface(frame);
    return shown;
}

// Turns window coordinates into points by the window's present size. With 320 points across a
// window 640 wide, x = 100 gives 100 * 320 / 640 = 50. The result is not clamped to the screen,
// and a side of zero gives 0 instead of a division by zero.
void SdlWindow::AddTouch(std::vector<ScenarioEvent>& events, TouchPhase phase, int windowX, int windowY)
{
    int windowWidth = m_WidthPoints;
    int windowHeight = m_HeightPoints;
    SDL_GetWindowSize(m_Window, &windowWidth, &windowHeight);
    ScenarioEvent event;
    event.kind = ScenarioEventKind::kTouch;
    event.touch.phase = phase;
    event.touch.finger = 0;
    event.touch.x = windowWidth > 0 ? static_cast<float>(windowX) * m_WidthPoints / windowWidth : 0.0f;
    event.touch.y = windowHeight > 0 ? static_cast<float>(windowY) * m_HeightPoints / windowHeight : 0.0f;
    event.touch.tapCount = m_TapCount;
    events.push_back(event);
}

void SdlWindow::PollEvents(std::vector<ScenarioEvent>& events)
{
    if (!m_Window)
        return;
    SDL_Event input;
    while (SDL_PollEvent(&input))
    {
        ScenarioEvent event;
        switch (input.type)
        {
        case SDL_MOUSEBUTTONDOWN:
            // A second press while the button is held is dropped, so each kBegan is followed by
            // its kEnded before another kBegan.
            if (input.button.button != SDL_BUTTON_LEFT || m_MouseDown)
                break;
            m_MouseDown = true;
            // Kept in the member because the moves and the release that follow report the same tap
            // count.
            m_TapCount = input.button.clicks;
            AddTouch(events, TouchPhase::kBegan, input.button.x, input.button.y);
            break;
        case SDL_MOUSEMOTION:
            if (m_MouseDown)
                AddTouch(events, TouchPhase::kMoved, input.motion.x, input.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (input.button.button != SDL_BUTTON_LEFT || !m_MouseDown)
                break;
            m_MouseDown = false;
            AddTouch(events, TouchPhase::kEnded, input.button.x, input.button.y);
            break;
        case SDL_TEXTINPUT:
            event.kind = ScenarioEventKind::kKeyboard;
            event.text = input.text.text;
            events.push_back(event);
            break;
        case SDL_TEXTEDITING:
            event.kind = ScenarioEventKind::kKeyboard;
            // Marks the event as a composition even when its text is empty, which sets it apart
            // from plain typed text.
            event.composes = true;
            event.composition = input.edit.text;
            events.push_back(event);
            break;
        case SDL_KEYDOWN:
            // The keys of the phone's keyboard: its erase key, Done and Cancel; and those a keyboard
            // has for the field's caret: Delete and the arrows.
            if (input.key.keysym.sym == SDLK_BACKSPACE)
                event.erase = 1;
            else if (input.key.keysym.sym == SDLK_DELETE)
                event.eraseAfter = 1;
            else if (input.key.keysym.sym == SDLK_LEFT)
                event.caretMove = -1;
            else if (input.key.keysym.sym == SDLK_RIGHT)
                event.caretMove = 1;
            else if (input.key.keysym.sym == SDLK_HOME)
                event.caretMove = -kCaretToEnd;
            else if (input.key.keysym.sym == SDLK_END)
                event.caretMove = kCaretToEnd;
            else if (input.key.keysym.sym == SDLK_RETURN || input.key.keysym.sym == SDLK_KP_ENTER)
                event.keyboardAction = KeyboardAction::kDone;
            else if (input.key.keysym.sym == SDLK_ESCAPE)
                event.keyboardAction = KeyboardAction::kCancel;
            else
                break;
            // Reached only by the keys named above; others leave the switch without an event.
            // Characters arrive as SDL_TEXTINPUT, so posting them here too would enter them twice.
            event.kind = ScenarioEventKind::kKeyboard;
            events.push_back(event);
            break;
        case SDL_QUIT:
            event.kind = ScenarioEventKind::kQuit;
            events.push_back(event);
            break;
        default:
            break;
        }
    }
}
