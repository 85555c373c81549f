// Times the settings-file calls the program makes per user action, on ordinary and hostile files.
// Goal: every call stays linear in the file size; a shipped-size file reads in well under 1 ms.
#include "IniFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

using platform::IniFile;

namespace {

// Times all the calls together and prints their mean, so calls too short to time singly still get
// a figure: 2000 calls in 20 ms print as 0.010. A single slow call is spread over the rest.
template<typename F>
void measure(const char *what, int repeats, F f)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeats; ++i)
        f();
    std::printf("%-44s %10.3f ms per call\n", what, double(timer.nsecsElapsed()) / 1e6 / repeats);
}

// A failure is only reported and the run goes on. The file is closed on return, so its content is
// on disk for the calls that follow.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.ini"));
    const QString sections = dir.filePath(QStringLiteral("sections.ini"));
    const QString longLine = dir.filePath(QStringLiteral("line.ini"));

    writeFile(small, "[Keyzel]\r\nLanguages=French,German,\"Swiss German\"\r\nKeySize=45\r\n"
                     "PasteFormat=richText\r\nFrench=\xC3\xA0\xC3\xA2\xC3\xA7\xC3\xA8\xC3\xA9,5,Arial,12\r\n");
    // Gives [s0] with k=0 up to [s99999] with k=99999, about 1.9 MB, so the last section has all
    // the others before it.
    QByteArray many;
    for (int i = 0; i < 100000; ++i)
        many += "[s" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n";
    writeFile(sections, many);
    // One file serves two cases: fetching the huge value itself, and getting past it to the short
    // key behind.
    writeFile(longLine, "[a]\r\nbig=" + QByteArray(10 * 1024 * 1024, 'x') + "\r\nk=1\r\n");
    // Hostile: a 2 GB sparse file and a FIFO, both read as missing without a byte read.
    const QString sparse = dir.filePath(QStringLiteral("sparse.ini"));
    // Opening a FIFO to read normally blocks until a writer comes, and none does here, so a plain
    // open would hang the run.
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    writeFile(sparse, "[a]\r\nk=1\r\n");
    // truncate() extends the file to 2,147,483,648 bytes and keeps the valid key at its start. The
    // LL matters, as the result does not fit a 32-bit int.
    if (::truncate(QFile::encodeName(sparse).constData(), 2LL << 30) != 0
        || ::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
        std::fprintf(stderr, "cannot make the hostile files\n");

    const QString a = QStringLiteral("a"), k = QStringLiteral("k"), def = QStringLiteral("none");
    // Every call makes its own IniFile, so the cost of constructing and destroying it is counted
    // too.
    measure("read, shipped-size file", 2000, [&] {
        IniFile(small).readString(QStringLiteral("Keyzel"), QStringLiteral("French"), def);
    });
    measure("write, shipped-size file", 200, [&] {
        IniFile(small).writeInteger(QStringLiteral("Keyzel"), QStringLiteral("KeySize"), 50);
    });
    // Each read is timed before the write to the same file, so it sees the content as generated
    // above.
    measure("read last of 100,000 sections", 10, [&] { IniFile(sections).readString(QStringLiteral("s99999"), k, def); });
    measure("write last of 100,000 sections", 5, [&] { IniFile(sections).writeInteger(QStringLiteral("s99999"), k, 1); });
    measure("read 10 MB value", 5, [&] { IniFile(longLine).readString(a, QStringLiteral("big"), def); });
    measure("read key after 10 MB line", 5, [&] { IniFile(longLine).readString(a, k, def); });
    measure("write key after 10 MB line", 5, [&] { IniFile(longLine).writeInteger(a, k, 2); });
    measure("read 2 GB sparse file", 100, [&] { IniFile(sparse).readString(a, k, def); });
    measure("read FIFO", 100, [&] { IniFile(fifo).readString(a, k, def); });
    return 0;
}
