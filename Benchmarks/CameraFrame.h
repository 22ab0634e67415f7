#pragma once
// A benchmark scene's frame as the player draws it: the pending renderer updates, then every
// onscreen camera; and that frame recorded for its replay after the first frames, which link
// programs, upload textures and make the batches' buffers, so the recording is what every later
// frame does.

#include <functional>
#include <memory>
#include <string>

#include "Benchmarks/FrameReplay.h"
#include "Runtime/Rendering/CameraRegistry.h"

inline void DrawCameras()
{
    UpdateAllRenderers();
    GetCameraRegistry().RenderOnscreenCameras();
}

// A timed frame: drawn and finished by the GPU.
inline void RenderCamerasFrame()
{
    DrawCameras();
    gGL.Finish();
}

// Three warm-up frames, then draw (the cameras' frame, or a wrapper of it) recorded and its replay
// checked; empty when the replay matched.
inline std::string RecordCamerasFrame(int targetSize, std::unique_ptr<GLCallRecorder>& frame,
                                      const std::function<void()>& draw = &DrawCameras)
{
    for (int warm = 0; warm < 3; ++warm)
        RenderCamerasFrame();
    return RecordCheckedReplay(targetSize, draw, frame, "frame");
}
