/*
 * Writes a WAV to a temporary file and hands it to an external player process, which runs on after
 * Play has returned. The player is looked up once, in the constructor, and the first one found is
 * kept.
 */
#include "SoundPlayer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstring>

namespace vel::qt {

SoundPlayer::SoundPlayer() {
    for (const char* candidate : {"pw-play", "paplay", "aplay"}) {
        program_ = QStandardPaths::findExecutable(candidate);
        if (!program_.isEmpty()) {
            return;
        }
    }
}

bool SoundPlayer::Play(ResourceBytes wave) {
    // The size test comes first, so both comparisons stay within the data.
    if (program_.isEmpty() || wave.size() < 44 || std::memcmp(wave.data(), "RIFF", 4) != 0 ||
        std::memcmp(wave.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    QTemporaryFile file(QDir::tempPath() + "/velcore-sound-XXXXXX.wav");
    // The player reads the file after this function has ended, so the file must outlive its
    // QTemporaryFile object.
    file.setAutoRemove(false);
    if (!file.open() || file.write(reinterpret_cast<const char*>(wave.data()),
                                   qint64(wave.size())) != qint64(wave.size())) {
        return false;
    }
    const QString path = file.fileName();
    file.close();
    auto* process = new QProcess;
    process->setProgram(program_);
    process->setArguments(program_.endsWith("aplay") ? QStringList{"-q", path} : QStringList{path});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, path] {
        QFile::remove(path);
        process->deleteLater();
    });
    // A player that cannot be started emits errorOccurred but not finished, so both signals have
    // to clean up.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, path] {
        QFile::remove(path);
        process->deleteLater();
    });
    process->start();
    return true;
}

}  // namespace vel::qt
