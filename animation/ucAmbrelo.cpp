/*
 * Loads a GIF through the decoder and turns the control's properties, playback calls and mouse
 * input into state for the frame timer. Each load empties the control, decodes, then prepares the
 * buffers and shows the first frame or starts the timer. A frame count of 0 marks the empty state,
 * in which Play and NextFrame draw nothing.
 */
#include "ucAmbrelo.h"

#include "AmbreloError.h"
#include "cGIF.h"

#include <QFile>
#include <QMouseEvent>
#include <algorithm>
#include <climits>

namespace {

short buttonCode(Qt::MouseButtons buttons)
{
    // One bit per button, so left and middle held together give 1 + 4 = 5.
    return short((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
                 (buttons & Qt::MiddleButton ? 4 : 0));
}

short shiftCode(Qt::KeyboardModifiers modifiers)
{
    return short((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
                 (modifiers & Qt::AltModifier ? 4 : 0));
}

} // namespace

ucAmbrelo::ucAmbrelo(QWidget* parent) : QFrame(parent), m_gif(std::make_unique<cGIF>()), tmrDelay(this)
{
    tmrDelay.setObjectName(QStringLiteral("tmrDelay"));
    setAutoFillBackground(true);
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    setBackColor(vbButtonFace);
    setBorderStyle(None);
    connect(&tmrDelay, &QTimer::timeout, this, &ucAmbrelo::onTimer);
}

// Defined here because unique_ptr needs the complete cGIF type to delete it.
ucAmbrelo::~ucAmbrelo()
{
    tmrDelay.stop();
}

// The screen size is unsigned 16-bit; the 16-bit signed properties stop at their largest value.
short ucAmbrelo::GIFWidth() const
{
    return short(std::min<int>(m_gif->ScreenWidth(), SHRT_MAX));
}

short ucAmbrelo::GIFHeight() const
{
    return short(std::min<int>(m_gif->ScreenHeight(), SHRT_MAX));
}

void ucAmbrelo::setBackColor(OLE_COLOR value)
{
    // The unconverted value is kept for WriteProperties. Frames are composed on the colour
    // PrepareBuffers captured, so a change during playback recolours only the surface around them.
    m_backColor = value;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(OleTranslateColor(value)));
    setPalette(pal);
}

void ucAmbrelo::setBorderStyle(int value)
{
    m_borderStyle = short(value);
    if (m_borderStyle == FixedSingle) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
}

void ucAmbrelo::startLoad()
{
    // Stopped first, so no tick can draw while the decoder's content is being replaced. The zero
    // count stays if loading fails.
    tmrDelay.stop();
    m_frameCount = 0;
    clearSurface();
}

void ucAmbrelo::clearSurface()
{
    m_surfaceCleared = true;
    update();
}

bool ucAmbrelo::finishLoad(bool accepted)
{
    if (!accepted)
        return false;
    m_frameCount = m_gif->FramesCount();
    m_currentFrame = 1;
    // Needs the new screen size, and must precede the first Tick, which draws into these buffers.
    PrepareBuffers();
    if (m_autoPlay && m_frameCount > 1) {
        tmrDelay.setInterval(1); // the first tick composes frame 1 at once
        tmrDelay.start();
    } else {
        // Shows frame 1 and moves on, so with three frames GIFCurrentFrame then reads 2: the frame
        // to be rendered next.
        Tick();
    }
    return m_frameCount > 0;
}

bool ucAmbrelo::LoadFromFile(const QString& Filename)
{
    startLoad();
    return finishLoad(m_gif->LoadFromFile(Filename));
}

bool ucAmbrelo::LoadFromResource(const QString& ResourceID, const QString& ResourceType)
{
    startLoad();
    // Resource names and types are matched without regard to case, like the platform's resource lookup.
    QFile resource(QStringLiteral(":/Ambrelo/%1/%2").arg(ResourceType.toUpper(), ResourceID.toUpper()));
    if (!resource.open(QIODevice::ReadOnly))
        throw AmbreloError(AmbreloError::ResourceNotFound,
                           "Resource with identifier '" + ResourceID.toStdString() + "' not found");
    bool accepted;
    {
        const QByteArray bytes = resource.readAll();
        // The decoder reads straight from this array, which is released before the buffers are
        // created.
        accepted = m_gif->LoadFromStream(
            {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
    }
    return finishLoad(accepted);
}

void ucAmbrelo::Play()
{
    // Starts with the interval RenderFrame last set, even if that frame was drawn while paused.
    if (m_frameCount > 1)
        tmrDelay.start();
    else
        tmrDelay.stop();
}

void ucAmbrelo::Pause()
{
    tmrDelay.stop();
}

void ucAmbrelo::Rewind()
{
    // The surface keeps its picture until the next tick draws frame 1.
    m_currentFrame = 1;
}

void ucAmbrelo::NextFrame()
{
    if (m_frameCount >= 1 && !tmrDelay.isActive())
        Tick();
}

void ucAmbrelo::Destroy()
{
    tmrDelay.stop();
    m_frameCount = 0;
    m_gif->Destroy();
    DisplayDIB.Destroy();
    RestoreDIB.Destroy();
    BackgroundDIB.Destroy();
    clearSurface();
}

void ucAmbrelo::InitProperties()
{
    m_autoPlay = false;
}

void ucAmbrelo::ReadProperties(const QVariantMap& PropBag)
{
    m_autoPlay = PropBag.value(QStringLiteral("AutoPlay"), false).toBool();
    setBackColor(PropBag.value(QStringLiteral("BackColor"), vbButtonFace).toUInt());
    setBorderStyle(PropBag.value(QStringLiteral("BorderStyle"), int(None)).toInt());
    setEnabled(PropBag.value(QStringLiteral("Enabled"), true).toBool());
}

QVariantMap ucAmbrelo::WriteProperties() const
{
    // Only values differing from the defaults are stored, so these must match the fallbacks in
    // ReadProperties.
    QVariantMap bag;
    if (m_autoPlay)
        bag.insert(QStringLiteral("AutoPlay"), m_autoPlay);
    if (m_backColor != vbButtonFace)
        bag.insert(QStringLiteral("BackColor"), m_backColor);
    if (m_borderStyle != None)
        bag.insert(QStringLiteral("BorderStyle"), int(m_borderStyle));
    if (!isEnabled())
        bag.insert(QStringLiteral("Enabled"), false);
    return bag;
}

void ucAmbrelo::mousePressEvent(QMouseEvent* event)
{
    // Relative to the area inside the border: with the one-pixel frame, widget point (10, 10)
    // becomes (9, 9).
    const QPointF at = event->position() - contentsRect().topLeft();
    emit MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), float(at.x()), float(at.y()));
}

void ucAmbrelo::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF at = event->position() - contentsRect().topLeft();
    emit MouseUp(buttonCode(event->button()), shiftCode(event->modifiers()), float(at.x()), float(at.y()));
    // A release outside the control, after dragging off it, is no click.
    if (rect().contains(event->position().toPoint()))
        emit Click();
}

void ucAmbrelo::mouseDoubleClickEvent(QMouseEvent*)
{
    // The base handler is not called, so the second press emits no MouseDown; its release still
    // emits MouseUp and Click.
    emit DblClick();
}

void ucAmbrelo::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position() - contentsRect().topLeft();
    // A move has no button of its own, so all held buttons are reported.
    emit MouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()), float(at.x()), float(at.y()));
}

QWidget* CreateAmbrelo(QWidget* parent)
{
    // A parent deletes the control; without one, the caller must.
    return new ucAmbrelo(parent);
}
