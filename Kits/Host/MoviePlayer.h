#pragma once
// The platform's full-screen movie player: one movie at a time, decoded on a worker thread and
// shown at its presentation times on the host's frame clock, over the whole screen on a
// background colour, with the controls of its style drawn over it. Its sound, when asked for, is
// read from the decoder by whoever mixes it (GetDecoder). While it plays it is the view that
// takes the touches: with cancel-on-touch a touch's end stops it; otherwise a touch that ends on
// a control works it (stop ends the movie, play/pause holds and resumes its clock). Its end (the
// last frame shown, a failure, Stop) calls the finish handler once, with the failure's reason or
// an empty text. Main thread only; Draw needs the display's context to be current.

#include <functional>
#include <memory>
#include <string>

#include "Kits/Host/MovieControls.h"
#include "Kits/Host/MovieDecoder.h"
#include "Kits/Host/MovieRenderer.h"
#include "Kits/Host/Touch.h"

class MoviePlayer : public View, public TouchResponder
{
public:
    struct Request
    {
        MovieDecoder::Source source;
        float background[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        int scalingMode = 1;
        // 0 none, 1 embedded, 2 full.
        int controlStyle = 0;
        bool cancelOnTouch = false;
        // On the virtual clock frames wait for the decoder, so that runs repeat exactly.
        bool waitForFrames = false;
    };
    using FinishHandler = std::function<void(const std::string& error)>;

    MoviePlayer() : View(0.0f, 0.0f) {}
    ~MoviePlayer() override;

    void SetFinishHandler(FinishHandler handler) { m_OnFinish = std::move(handler); }
    // False, nothing changed, while a movie plays.
    bool Play(const Request& request);
    bool IsPlaying() const { return m_Decoder != nullptr; }
    const Request& GetRequest() const { return m_Request; }
    // The playing movie's decoder, shared with the sound's reader; it is cancelled at the end.
    std::shared_ptr<MovieDecoder> GetDecoder() const { return m_Decoder; }
    const MovieControls& GetControls() const { return m_Controls; }
    bool IsPaused() const { return m_Paused; }
    // Holds the movie's clock (no frame is taken, and it does not end) or lets it run on.
    void SetPaused(bool paused);

    // Takes the frame due at `now` (seconds on the frame clock; the first call after Play is
    // the movie's start) and ends the movie after its last frame's time or on a failure.
    void Advance(double now);
    // Background, current frame and controls into the bound framebuffer.
    void Draw(int width, int height);
    void Stop() { Finish(std::string()); }

    // The seconds of the frame last taken; negative before the first.
    double GetShownFrameTime() const { return m_ShownTime; }
    int GetShownFrameCount() const { return m_ShownCount; }

    void TouchesBegan(const std::vector<Touch*>&, const std::vector<Touch*>&) override {}
    void TouchesMoved(const std::vector<Touch*>&, const std::vector<Touch*>&) override {}
    void TouchesEnded(const std::vector<Touch*>& touches, const std::vector<Touch*>& all) override;
    void TouchesCancelled(const std::vector<Touch*>&, const std::vector<Touch*>&) override {}

private:
    void Finish(const std::string& error);

    Request m_Request;
    std::shared_ptr<MovieDecoder> m_Decoder;
    std::unique_ptr<MovieFrame> m_Pending;
    MovieRenderer m_Renderer;
    MovieControls m_Controls;
    FinishHandler m_OnFinish;
    bool m_Started = false;
    bool m_Paused = false;
    double m_StartTime = 0.0;
    // The time of the last Advance, and the clock's time spent paused.
    double m_Now = 0.0;
    double m_PausedAt = 0.0;
    double m_PausedFor = 0.0;
    double m_Elapsed = 0.0;
    double m_EndTime = 0.0;
    double m_ShownTime = -1.0;
    int m_ShownCount = 0;
};
