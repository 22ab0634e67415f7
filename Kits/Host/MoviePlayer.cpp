#include "Kits/Host/MoviePlayer.h"

MoviePlayer::~MoviePlayer()
{
    // The textures belong to a context that may already be gone; only the worker is stopped
    // (the sound's reader may hold the decoder a while longer).
    if (m_Decoder)
        m_Decoder->Cancel();
    m_Decoder.reset();
}

bool MoviePlayer::Play(const Request& request)
{
    if (IsPlaying())
        return false;
    m_Request = request;
    m_Started = false;
    m_Paused = false;
    m_PausedFor = 0.0;
    m_Elapsed = 0.0;
    m_Controls.Layout(request.controlStyle, GetBoundsWidth(), GetBoundsHeight());
    m_ShownTime = -1.0;
    m_ShownCount = 0;
    m_EndTime = 0.0;
    m_Pending.reset();
    m_Decoder = std::make_shared<MovieDecoder>();
    m_Decoder->Start(request.source);
    return true;
}

void MoviePlayer::Advance(double now)
{
    if (!IsPlaying())
        return;
    m_Now = now;
    if (!m_Started)
    {
        m_Started = true;
        m_StartTime = now;
        // Paused before its first frame: the pause counts from its start.
        m_PausedAt = now;
    }
    if (m_Paused)
        return;
    const double elapsed = m_Elapsed = now - m_StartTime - m_PausedFor;
    if (std::unique_ptr<MovieFrame> frame = m_Decoder->TakeFrameDue(elapsed, m_Request.waitForFrames))
    {
        m_ShownTime = frame->time;
        m_EndTime = frame->time + frame->duration;
        ++m_ShownCount;
        m_Pending = std::move(frame);
    }
    if (m_Decoder->IsFinished())
    {
        const std::string error = m_Decoder->GetError();
        if (!error.empty() || elapsed >= m_EndTime)
            Finish(error);
    }
}

void MoviePlayer::Draw(int width, int height)
{
    // A device that cannot link the movie's shaders ends it with the reason, once.
    if (m_Pending)
    {
        const bool uploaded = m_Renderer.Upload(*m_Pending);
        m_Pending.reset();
        if (!uploaded)
            return Finish("the movie's pictures cannot be drawn: the device does not link their shader program");
    }
    m_Renderer.Draw(width, height, m_Request.background, m_Request.scalingMode);
    if (!m_Controls.IsShown() || GetBoundsWidth() <= 0.0f)
        return;
    const double duration = m_Decoder ? m_Decoder->GetDuration() : 0.0;
    const float progress = duration > 0.0 ? static_cast<float>(m_Elapsed / duration) : 0.0f;
    if (!m_Renderer.DrawShapes(width, height, m_Controls.Shapes(width / GetBoundsWidth(), m_Paused, progress)))
        Finish("the movie's controls cannot be drawn: the device does not link their shader program");
}

void MoviePlayer::SetPaused(bool paused)
{
    if (!IsPlaying() || paused == m_Paused)
        return;
    m_Paused = paused;
    if (paused)
        m_PausedAt = m_Now;
    else
        m_PausedFor += m_Now - m_PausedAt;
}

void MoviePlayer::TouchesEnded(const std::vector<Touch*>& touches, const std::vector<Touch*>&)
{
    if (!IsPlaying())
        return;
    if (m_Request.cancelOnTouch)
        return Stop();
    for (const Touch* touch : touches)
    {
        const TouchPoint point = touch->LocationInView(*this);
        switch (m_Controls.HitTest(point.x, point.y))
        {
        case MovieControls::Control::kStop:
            return Stop();
        case MovieControls::Control::kPlayPause:
            SetPaused(!m_Paused);
            break;
        case MovieControls::Control::kNone:
            break;
        }
    }
}

void MoviePlayer::Finish(const std::string& error)
{
    if (!IsPlaying())
        return;
    // The sound's reader may still hold the decoder; it reads silence from here on.
    m_Decoder->Cancel();
    m_Decoder.reset();
    m_Pending.reset();
    // The next movie must not open on this one's last frame.
    m_Renderer.Release();
    if (m_OnFinish)
        m_OnFinish(error);
}
