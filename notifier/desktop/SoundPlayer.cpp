/*
 * Starts the alarm sound in a detached player process and gives back a phrase for the log telling
 * what happened.
 */
#include "notifier/desktop/SoundPlayer.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vel::notify {

std::string SoundPlayer::Play() const {
    if (!enabled_) {
        return "no sound";
    }
    const QString wave = QString::fromStdString(wavePath_);
    if (!QFileInfo::exists(wave)) {
        return "no sound (" + wavePath_ + " is missing)";
    }
    for (const char* player : {"pw-play", "paplay", "aplay"}) {
        const QString program = QStandardPaths::findExecutable(player);
        if (program.isEmpty()) {
            continue;
        }
        // Only aplay gets -q, which keeps it from printing.
        const QStringList arguments =
            QString(player) == "aplay" ? QStringList{"-q", wave} : QStringList{wave};
        // A player that fails to start gives way to the next one in the list.
        if (QProcess::startDetached(program, arguments)) {
            return std::string("sound (") + player + ")";
        }
    }
    return "no sound";
}

}  // namespace vel::notify
