/*
 * Plays a wave file through QSoundEffect and blocks in a local event loop until it ends, fails to
 * load or MaxWaitMs runs out. Requests are logged in g_played before any early return, so the log
 * also holds files that were missing or not played.
 */
#include "platform/sound/Sound.h"

#include "platform/ui/Script.h"

#include <QApplication>
#include <QAudioDevice>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace sound {

namespace {

QStringList g_played;

// Longest wait for one sound: a broken output never holds the program.
constexpr int MaxWaitMs = 10000;

} // namespace

void PlayWave(const QString& path)
{
    const bool exists = QFileInfo(path).isFile();
    g_played << path;
    if (ui::script::enabled() || QMediaDevices::audioOutputs().isEmpty())
        return;
    if (!exists) {
        QApplication::beep();
        return;
    }

    QSoundEffect effect;
    QEventLoop loop;
    bool done = false;
    const auto finish = [&] {
        done = true;
        loop.quit();
    };
    // Connected before setSource(), so no status change is missed. done remembers an end that
    // comes before loop.exec(), because quitting a loop that is not yet running has no effect.
    QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, [&] {
        if (effect.status() == QSoundEffect::Ready && !effect.isPlaying())
            effect.play();
        else if (effect.status() == QSoundEffect::Error)
            finish();
    });
    QObject::connect(&effect, &QSoundEffect::playingChanged, &loop, [&] {
        if (!effect.isPlaying())
            finish();
    });
    QTimer::singleShot(MaxWaitMs, &loop, &QEventLoop::quit);
    effect.setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QStringList playedFiles()
{
    return g_played;
}

void clearPlayed()
{
    g_played.clear();
}

} // namespace sound
