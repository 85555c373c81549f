#include "IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A writer killed at any moment leaves the settings file whole: its old content or its new
// one, never a mix, a cut or nothing. A child process rewrites one large value over and over,
// alternating two values, and is killed after a random delay; a bounded number of rounds.
TEST(IniFileCrash, killedWriterLeavesOldOrNewContentWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Keyzel95.ini"));
    const QString values[] = {QString(256 * 1024, u'a'), QString(256 * 1024, u'b')};
    QByteArray contents[2];
    for (int i = 0; i < 2; ++i)
        contents[i] = "[Keyzel]\r\nKey=" + values[i].toLatin1() + "\r\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(contents[0]), contents[0].size());
    }

    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 30000);
    for (int round = 0; round < 60; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            IniFile ini(path);
            try {
                for (int i = 1;; ++i)
                    ini.writeString(QStringLiteral("Keyzel"), QStringLiteral("Key"), values[i % 2]);
            } catch (...) {
                _exit(1);
            }
        }
        usleep(useconds_t(delayMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Killed, not ended by a refused write.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        const QByteArray now = readFile(path);
        ASSERT_TRUE(now == contents[0] || now == contents[1])
            << "round " << round << " (seed " << seed << "): " << now.size() << " bytes";
    }
}
