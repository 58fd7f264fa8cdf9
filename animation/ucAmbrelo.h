#pragma once
// The animated GIF viewer control: loads a GIF from a file or from the library's own resources, shows it
// centred on its surface and plays its frames with the delays stored in the file.
#include "AmbreloExport.h"
#include "OleColor.h"
#include "cDIB.h"

#include <QFrame>
#include <QTimer>
#include <QVariantMap>
#include <cstdint>
#include <memory>

class cGIF;

class AMBRELO_EXPORT ucAmbrelo : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool GIFLoaded READ GIFLoaded)
    Q_PROPERTY(short GIFWidth READ GIFWidth)
    Q_PROPERTY(short GIFHeight READ GIFHeight)
    Q_PROPERTY(short GIFFrames READ GIFFrames)
    Q_PROPERTY(short GIFCurrentFrame READ GIFCurrentFrame)
    Q_PROPERTY(bool GIFIsPlaying READ GIFIsPlaying)
    Q_PROPERTY(bool AutoPlay READ AutoPlay WRITE setAutoPlay)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(ucBorderStyleConstants BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)

public:
    enum ucBorderStyleConstants { None = 0, FixedSingle = 1 };
    Q_ENUM(ucBorderStyleConstants)

    explicit ucAmbrelo(QWidget* parent = nullptr);
    ~ucAmbrelo() override;

    // A resource that does not exist throws AmbreloError(ResourceNotFound), the control already emptied.
    Q_INVOKABLE bool LoadFromFile(const QString& Filename);
    Q_INVOKABLE bool LoadFromResource(const QString& ResourceID, const QString& ResourceType);
    Q_INVOKABLE void Play();
    Q_INVOKABLE void Pause();
    Q_INVOKABLE void Rewind();
    Q_INVOKABLE void NextFrame();
    Q_INVOKABLE void Destroy();

    bool GIFLoaded() const { return m_frameCount > 0; }
    short GIFWidth() const;
    short GIFHeight() const;
    short GIFFrames() const { return m_frameCount; }
    short GIFCurrentFrame() const { return m_currentFrame; }
    bool GIFIsPlaying() const { return tmrDelay.isActive(); }
    bool AutoPlay() const { return m_autoPlay; }
    void setAutoPlay(bool value) { m_autoPlay = value; }
    OLE_COLOR BackColor() const { return m_backColor; }
    void setBackColor(OLE_COLOR value);
    ucBorderStyleConstants BorderStyle() const { return ucBorderStyleConstants(m_borderStyle); }
    void setBorderStyle(int value);
    bool Enabled() const { return isEnabled(); }

    // The host's property store: a new instance, loading and saving the stored properties.
    Q_INVOKABLE void InitProperties();
    Q_INVOKABLE void ReadProperties(const QVariantMap& PropBag);
    Q_INVOKABLE QVariantMap WriteProperties() const;

signals:
    void Click();
    void DblClick();
    void MouseDown(short Button, short Shift, float x, float y);
    void MouseMove(short Button, short Shift, float x, float y);
    void MouseUp(short Button, short Shift, float x, float y);
    void GIFFrameRendered(short Frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void startLoad();
    bool finishLoad(bool accepted);
    void clearSurface();
    void PrepareBuffers();
    void Tick();
    void RenderFrame();
    void onTimer();

    std::unique_ptr<cGIF> m_gif;
    bool m_autoPlay = false;
    short m_frameCount = 0;
    short m_currentFrame = 0;
    QTimer tmrDelay;
    cDIB DisplayDIB;
    cDIB RestoreDIB;
    cDIB BackgroundDIB;
    OLE_COLOR m_capturedBackColor = vbButtonFace;
    int m_offsetX = 0;
    int m_offsetY = 0;
    OLE_COLOR m_backColor = vbButtonFace;
    short m_borderStyle = None;
    bool m_surfaceCleared = true; // cleared surfaces show only the back colour until the next tick
};

// The library's one entry point for hosts that load it at run time.
extern "C" AMBRELO_EXPORT QWidget* CreateAmbrelo(QWidget* parent);
