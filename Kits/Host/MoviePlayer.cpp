#include "Kits/Host/MoviePlayer.h"

MoviePlayer::~MoviePlayer()
{
    // The textures belong to a context that may already be gone; only the worker is stopped.
    m_Decoder.reset();
}

bool MoviePlayer::Play(const Request& request)
{
    if (IsPlaying())
        return false;
    m_Request = request;
    m_Started = false;
    m_ShownTime = -1.0;
    m_ShownCount = 0;
    m_EndTime = 0.0;
    m_Pending.reset();
    m_Decoder = std::make_unique<MovieDecoder>();
    m_Decoder->Start(request.source);
    return true;
}

void MoviePlayer::Advance(double now)
{
    if (!IsPlaying())
        return;
    if (!m_Started)
    {
        m_Started = true;
        m_StartTime = now;
    }
    const double elapsed = now - m_StartTime;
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
    if (m_Pending)
    {
        m_Renderer.Upload(*m_Pending);
        m_Pending.reset();
    }
    m_Renderer.Draw(width, height, m_Request.background, m_Request.scalingMode);
}

void MoviePlayer::TouchesEnded(const std::vector<Touch*>&, const std::vector<Touch*>&)
{
    if (IsPlaying() && m_Request.cancelOnTouch)
        Stop();
}

void MoviePlayer::Finish(const std::string& error)
{
    if (!IsPlaying())
        return;
    m_Decoder.reset();
    m_Pending.reset();
    // The next movie must not open on this one's last frame.
    m_Renderer.Release();
    if (m_OnFinish)
        m_OnFinish(error);
}
