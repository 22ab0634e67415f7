#pragma once
// A windowed run draws the oldest alert the game shows over each frame the window shows, its
// buttons where the host's mouse answers them: a headless run leaves alerts to scenario lines.

class Host;

void ShowAlertsInWindow(Host& host);
