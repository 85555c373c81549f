// Benchmarks of the key palette against a bare Qt window, in one run on the same display:
//  - language choice to keys laid out, for 40 and for 1,000 characters;
//  - key click to the clipboard holding the character, against a bare button doing the same copy.
// Run it under a real X display (bench/run.sh starts Xvfb), where the clipboard is the desktop's.
#include "Application.h"
#include "Keyzel.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Median of runs of f, in microseconds.
double medianMicros(int runs, const std::function<void()> &f)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int r = 0; r < runs; ++r) {
        timer.start();
        f();
        times.push_back(timer.nsecsElapsed() / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// count distinct characters starting at first.
QString characters(char32_t first, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString::fromUcs4(std::u32string(1, first + i).c_str(), 1);
    return text;
}

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "palette_bench: %s\n", what);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    platform::Application app(argc, argv, QStringLiteral("Keyzel 95"));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 51;

    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("Keyzel95.ini")));
    check(ini.open(QIODevice::WriteOnly), "cannot write the settings file");
    // Two languages of each size, so that every choice really changes every key.
    const QString settings = QStringLiteral("[Keyzel]\nLanguages=A40,B40,A1000,B1000\nKeySize=45\nPasteFormat=plainText\n")
        + QStringLiteral("A40=%1,8,\"DejaVu Sans\",12\n").arg(characters(0xC0, 40))
        + QStringLiteral("B40=%1,8,\"DejaVu Sans\",12\n").arg(characters(0x100, 40))
        + QStringLiteral("A1000=%1,40,\"DejaVu Sans\",12\n").arg(characters(0x4E00, 1000))
        + QStringLiteral("B1000=%1,40,\"DejaVu Sans\",12\n").arg(characters(0x5200, 1000));
    ini.write(settings.toUtf8());
    ini.close();

    TMainForm form(QDir(dir.path()).absolutePath() + QLatin1Char('/'));
    MainForm = &form;
    form.show();
    app.processEvents();

    std::printf("== Language choice to keys laid out (median of %d)\n", runs);
    for (const int size : {40, 1000}) {
        bool second = false;
        const double micros = medianMicros(runs, [&] {
            const QString name = QStringLiteral("%1%2").arg(second ? QLatin1Char('B') : QLatin1Char('A')).arg(size);
            second = !second;
            form.SetLanguage(name);
            form.GetLanguageData(name);
        });
        check(form.KeysFollowState(), "keys do not follow the state");
        app.processEvents();
        std::printf("%5d characters   %8.2f ms\n", size, micros / 1000.0);
    }

    std::printf("== Key click to the clipboard holding the character (median of %d)\n", runs);
    QClipboard *clipboard = QGuiApplication::clipboard();
    QPushButton bare(QStringLiteral("é"));
    QObject::connect(&bare, &QPushButton::clicked, [&] { clipboard->setText(bare.text()); });
    bare.show();

    form.SetLanguage(QStringLiteral("A40"));
    form.GetLanguageData(QStringLiteral("A40"));
    app.processEvents();
    int k = 0;
    auto clickKey = [&] {
        KeyButton *key = form.Key(1 + k++ % 40);
        key->click();
        check(clipboard->text() == key->character(), "the clipboard does not hold the clicked character");
    };
    auto clickBare = [&] {
        bare.click();
        check(clipboard->text() == bare.text(), "the clipboard does not hold the bare button's text");
    };
    // Interleave the measurements so that drift hits both alike.
    std::vector<double> keyPlain, keyRich, barePlain;
    for (int r = 0; r < runs; ++r) {
        form.FRichText = false;
        keyPlain.push_back(medianMicros(1, clickKey));
        form.FRichText = true;
        keyRich.push_back(medianMicros(1, clickKey));
        barePlain.push_back(medianMicros(1, clickBare));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double bareMs = median(barePlain) / 1000.0;
    std::printf("bare button        %8.3f ms\n", bareMs);
    std::printf("key, plain text    %8.3f ms   (%.2fx)\n", median(keyPlain) / 1000.0, median(keyPlain) / 1000.0 / bareMs);
    std::printf("key, rich text     %8.3f ms   (%.2fx)\n", median(keyRich) / 1000.0, median(keyRich) / 1000.0 / bareMs);
    return 0;
}
