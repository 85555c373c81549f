// Benchmark of the find window: every keystroke of a fixed list of queries, typed one character at
// a time into the real window, searched and drawn; beside it the plain way, a scan of every ICU
// name for the whole query. Also the time and memory of building the name index at first use.
// Run it under a real X display (bench/run.sh starts Xvfb).
#include "Application.h"
#include "CharacterIndex.h"
#include "FindCharacter.h"
#include "Keyzel.h"
#include "NameScan.h"
#include "PaletteTools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Fourteen queries make 151 keystrokes a round, 755 timings with the default five rounds. A query
// added here must find something once typed in full, or the run stops.
const char *const queries[] = {
    "e acute", "euro", "arrow right", "latin small letter a with grave", "U+20AC", "20ac", "grinning face",
    "greek small letter alpha", "box drawings light", "cjk", "c cedilla", "hangul syllable", "smile", "€",
};

// Works on a copy, so the caller's order survives the sort. The index is p times the count,
// rounded down and capped at the last element: of 14 values, 0.5 picks index 7, the eighth
// smallest, and 1.0 gives 14, capped to 13, the largest.
double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// Resident memory of this process, in kilobytes.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The tag is six characters long; the rest, such as "   51200 kB", is trimmed and cut at
        // the blank, leaving 51200.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return -1;
}

// Unlike assert(), this also works in builds with NDEBUG; a failure ends the process with status
// 1.
void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "find_bench: %s\n", what);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    // Set before the application object exists, so that a configuration folder looked up from then
    // on lies in the temporary folder.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    platform::Application app(argc, argv, QStringLiteral("Keyzel 95"));
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    QFile ini(dir.filePath(QStringLiteral("Keyzel95.ini")));
    check(ini.open(QIODevice::WriteOnly), "cannot write the settings file");
    ini.write("[Keyzel]\nLanguages=French\nKeySize=45\nPasteFormat=plainText\n"
              "French=\xC3\xA0\xC3\xA2\xC3\xA6\xC3\xA7\xC3\xA9,5,\"DejaVu Sans\",12\n");
    // Closing flushes the buffered text, so the file is complete before the form is given its
    // folder.
    ini.close();
    TMainForm form(QDir(dir.path()).absolutePath() + QLatin1Char('/'));
    MainForm = &form;
    form.show();
    form.SetLanguage(QStringLiteral("French"));
    form.GetLanguageData(QStringLiteral("French"));
    app.processEvents();

    form.FindCharacter->trigger();
    FindCharacterDialog *find = form.FTools->findWindow();
    check(find && find->isVisible(), "the find window did not open");
    app.processEvents();

    std::printf("== Name index, built at the first search\n");
    // Must stay ahead of the typing rounds: the index is built at its first use, so an earlier
    // search would leave nothing to time here and put the build into a keystroke.
    const long before = residentKb();
    QElapsedTimer timer;
    timer.start();
    const CharacterIndex &index = CharacterIndex::shared();
    const double buildMs = timer.nsecsElapsed() / 1e6;
    const long after = residentKb();
    std::printf("build              %8.1f ms\n", buildMs);
    std::printf("index holds        %8.2f MB   (%d names and aliases; resident memory grew %.2f MB)\n",
                double(index.memoryBytes()) / (1024.0 * 1024.0), index.nameCount(), double(after - before) / 1024.0);

    std::printf("== Keystroke to results drawn, %zu queries typed one character at a time, %d rounds\n",
                std::size(queries), rounds);
    std::vector<double> keystrokes;
    for (int round = 0; round < rounds; ++round) {
        for (const char *query : queries) {
            const QString text = QString::fromUtf8(query);
            // Clearing and its pending events happen before the timer starts, so each query begins
            // from an empty field at no cost to the figures.
            find->SearchEdit->clear();
            app.processEvents();
            for (int n = 1; n <= text.size(); ++n) {
                timer.start();
                // setText() signals the change before it returns, and repaint() draws at once
                // where update() would only queue the drawing, so both fall inside the timed span.
                // Other events wait until the time is taken.
                find->SearchEdit->setText(text.left(n));
                find->ResultList->viewport()->repaint();
                keystrokes.push_back(timer.nsecsElapsed() / 1e6);
                app.processEvents();
            }
            // Only the full query is tested; a prefix on the way may find nothing.
            check(!find->results().empty(), "a query found nothing");
        }
    }
    std::printf("median             %8.2f ms   (goal: under 10 ms)\n", percentile(keystrokes, 0.5));
    std::printf("90th percentile    %8.2f ms\n", percentile(keystrokes, 0.9));
    std::printf("slowest            %8.2f ms   (%zu keystrokes)\n", percentile(keystrokes, 1.0), keystrokes.size());

    std::printf("== The whole query: index against a scan of every ICU name\n");
    std::vector<double> indexed, scanned;
    for (const char *query : queries) {
        const QString text = QString::fromUtf8(query);
        timer.start();
        // The index already exists here, so this times the search alone, once per query and with
        // the window's own limit on listed results.
        const CharacterIndex::Matches found = index.search(text, FindCharacterDialog::maxListed);
        indexed.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        const std::vector<namescan::Match> scan = namescan::scan(text);
        scanned.push_back(timer.nsecsElapsed() / 1e6);
        std::printf("%-34s index %7.2f ms  scan %8.1f ms  (%d found)\n", query, indexed.back(), scanned.back(), found.total);
    }
    std::printf("median             index %7.2f ms  scan %8.1f ms\n", percentile(indexed, 0.5), percentile(scanned, 0.5));
    return 0;
}
