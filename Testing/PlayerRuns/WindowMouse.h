#pragma once
// The windowed player runs' mouse: events pushed into SDL's queue, as SDL delivers a window's.

#include <SDL.h>

// A left button event at a window point.
inline void PushLeftButton(Uint32 type, int x, int y)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = 1;
    SDL_PushEvent(&event);
}
