#pragma once

#include <QString>
#include <QStringList>

// Wave files played to the end before the call returns; the system's beep when the file is missing.
// Skipped silently where no audio device exists. In the dialogs' test mode nothing is played: the
// played files are only logged.
namespace sound {

void playWaveSync(const QString& path);

// Test mode: the files asked for since the last reset.
QStringList played();
void resetPlayed();

} // namespace sound
