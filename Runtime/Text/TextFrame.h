#pragma once
// The frame counter glyphs and cached layouts are stamped with: the time manager's frame count,
// 0 while there is no time manager.

int GetTextFrameCount();
