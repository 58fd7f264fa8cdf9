#pragma once

#include <QString>
#include <QStringList>

// Wave files, played to the end before the call returns.
namespace sound {

// Plays the wave file once and waits until it has finished; a missing file gives the system's
// default sound instead. Silent where the machine has no audio output, and in the dialogs' test
// mode, which only records the request. Never fails.
void PlayWave(const QString& path);

// The files asked for since the last clear, in order.
QStringList playedFiles();
void clearPlayed();

} // namespace sound
