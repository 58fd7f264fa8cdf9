/*
 * Plays a wave file and holds the caller in a local event loop until the sound stops, loading
 * fails or kLongestWaitMs passes. In test mode it only adds the path to g_played and returns,
 * before looking at the file or the audio devices.
 */
#include "platform/sound/Wave.h"

#include "platform/ui/Script.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace sound {

namespace {
QStringList g_played;
constexpr int kLongestWaitMs = 15000;
} // namespace

void playWaveSync(const QString& path)
{
    if (ui::script::enabled()) {
        g_played << path;
        return;
    }
    if (!QFileInfo::exists(path)) {
        QApplication::beep();
        return;
    }
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    QSoundEffect effect;
    effect.setSource(QUrl::fromLocalFile(path));
    QEventLoop loop;
    QObject::connect(&effect, &QSoundEffect::playingChanged, &loop, [&] {
        if (!effect.isPlaying())
            loop.quit();
    });
    // Playback starts once loading reports Ready; the isPlaying() check keeps a sound already
    // started from being started again.
    QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, [&] {
        if (effect.status() == QSoundEffect::Error)
            loop.quit();
        else if (effect.status() == QSoundEffect::Ready && !effect.isPlaying())
            effect.play();
    });
    QTimer::singleShot(kLongestWaitMs, &loop, &QEventLoop::quit);
    // The source was set before the handlers were connected, so a Ready status reached by then is
    // picked up here.
    if (effect.status() == QSoundEffect::Ready)
        effect.play();
    // The program waits for the sound and takes no input meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QStringList played()
{
    return g_played;
}

void resetPlayed()
{
    g_played.clear();
}

} // namespace sound
