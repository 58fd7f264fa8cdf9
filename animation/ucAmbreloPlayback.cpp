// Frame playback: the composition buffers, the frame timer's tick and the painting of the surface.
#include "ucAmbrelo.h"

#include "cGIF.h"

#include <QPainter>

namespace {

// Milliseconds a frame stays on the surface for its stored delay in hundredths of a second.
int frameInterval(std::int16_t delay)
{
    if (delay < 0)
        return 60000;
    if (delay == 0)
        return 100;
    if (delay < 5)
        return 50;
    return delay * 10;
}

} // namespace

void ucAmbrelo::PrepareBuffers()
{
    const int width = m_gif->ScreenWidth(), height = m_gif->ScreenHeight();
    DisplayDIB.Create(width, height, 24);
    RestoreDIB.Create(width, height, 24);
    BackgroundDIB.Create(width, height, 24);
    m_capturedBackColor = m_backColor;
    DisplayDIB.Cls(m_capturedBackColor);
    RestoreDIB.Cls(m_capturedBackColor);
    BackgroundDIB.Cls(m_capturedBackColor);
    m_offsetX = (contentsRect().width() - width) / 2;
    m_offsetY = (contentsRect().height() - height) / 2;
}

void ucAmbrelo::Tick()
{
    RenderFrame();
    m_currentFrame = m_currentFrame < m_frameCount ? short(m_currentFrame + 1) : short(1);
    m_surfaceCleared = false;
    update();
}

void ucAmbrelo::onTimer()
{
    try {
        Tick();
    } catch (const std::exception&) {
        tmrDelay.stop(); // an exception must not cross the event loop
    }
}

void ucAmbrelo::RenderFrame()
{
    const short frame = m_currentFrame;
    tmrDelay.setInterval(frameInterval(m_gif->FrameDelay(frame)));
    if (frame == 1) {
        // Every pass starts from the bare background, so later passes compose like the first.
        DisplayDIB.Cls(m_capturedBackColor);
        RestoreDIB.Cls(m_capturedBackColor);
    } else {
        DisplayDIB.LoadBlt(RestoreDIB.hDC(), 0, 0, 0, 0);
    }
    m_gif->FrameDraw(DisplayDIB.hDC(), frame, 0, 0, 1.0f, false);
    switch (m_gif->FrameDisposalMethod(frame)) {
    case 0:
    case 1:
        RestoreDIB.LoadBlt(DisplayDIB.hDC(), 0, 0, 0, 0);
        break;
    case 2: {
        // The frame's rectangle takes the back colour. The background is one colour all over, so the same
        // rectangle of it is copied unscaled rather than the whole of it stretched: the same pixels, faster.
        const int left = m_gif->FrameLeft(frame), top = m_gif->FrameTop(frame);
        const int width = m_gif->FrameWidth(frame), height = m_gif->FrameHeight(frame);
        BackgroundDIB.Stretch(RestoreDIB.hDC(), left, top, width, height, left, top, width, height, SRCCOPY);
        break;
    }
    default: // restore to previous: the canvas stays as it was before this frame
        break;
    }
    emit GIFFrameRendered(frame);
}

void ucAmbrelo::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_surfaceCleared || !DisplayDIB.hDC())
        return;
    QPainter painter(this);
    const QRect inner = contentsRect();
    painter.setClipRect(inner);
    DisplayDIB.Stretch(&painter, inner.x() + m_offsetX, inner.y() + m_offsetY, m_gif->ScreenWidth(),
                       m_gif->ScreenHeight(), 0, 0, 0, 0, SRCCOPY);
}
