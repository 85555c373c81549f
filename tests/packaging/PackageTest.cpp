// The desktop data, the system install and the Debian package, checked with the tools a
// distribution checks them with.
#include "CommandLine.h"
#include "Text.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using testsupport::u8;

namespace {

// A status of -1 stands for an ending without an exit code: the program did not start, crashed or
// ran out of time. A test for 0 or 2 therefore fails on each of these.
struct Outcome
{
    int status = -1;
    QString out;
    QString err;
};

// Runs program to its end (at most two minutes); the environment lacks DISPLAY and WAYLAND_DISPLAY,
// so anything that needs a display fails.
Outcome run(const QString &program, const QStringList &arguments, const QStringList &environment = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u8("DISPLAY"));
    env.remove(u8("WAYLAND_DISPLAY"));
    // Splits at the first equals sign only, so a value may hold more of them: "DESTDIR=/tmp/a=b"
    // sets DESTDIR to "/tmp/a=b". The pairs go in after the removals above, so a caller could give
    // a display back.
    for (const QString &pair : environment)
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Outcome result;
    // This is also false when the program could not be started, so err carries the program's name
    // for both cases. The second wait collects the killed process before QProcess is destroyed.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        result.err = u8("did not finish: ") + program;
        return result;
    }
    // exitCode() means something only after a normal exit; a crash becomes -1.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// Paths keep their leading slash because root comes without a trailing one:
// "/tmp/x/usr/bin/keyzel95" below "/tmp/x" gives "/usr/bin/keyzel95". QDir::System brings in
// broken links, which a plain file listing would pass over. Folders are walked but not listed, so
// an empty one goes unnoticed.
QStringList files(const QString &root)
{
    QStringList paths;
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next().mid(root.size());
    paths.sort();
    return paths;
}

const QString appId = u8(KEYZEL_APP_ID);

// What a system install holds, below its prefix /usr.
QStringList installedFiles()
{
    // The tests compare this list for equality, so a file added to the install must be added here
    // too: an extra file fails as surely as a lacking one.
    QStringList expected = {u8("/usr/bin/keyzel95"),
                            u8("/usr/libexec/keyzel95/Keyzel95"),
                            u8("/usr/libexec/keyzel95/Keyzel95.ini"),
                            u8("/usr/libexec/keyzel95/Keyzel95.hlp"),
                            u8("/usr/libexec/keyzel95/Keyzel95.wri"),
                            u8("/usr/libexec/keyzel95/Vendor.txt"),
                            u8("/usr/libexec/keyzel95/Install.txt"),
                            u8("/usr/share/applications/") + appId + u8(".desktop"),
                            u8("/usr/share/metainfo/") + appId + u8(".metainfo.xml"),
                            u8("/usr/share/icons/hicolor/scalable/apps/") + appId + u8(".svg")};
    // Size 48 gives "48x48", as %1 is used twice. Both arguments are filled in by one call, so a
    // percent sign in the first could not be taken for a marker.
    for (const QString &size : u8(KEYZEL_ICON_SIZES).split(QLatin1Char(',')))
        expected << u8("/usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size, appId);
    // Comparing lists goes position by position, so this needs the same sorting as files().
    expected.sort();
    return expected;
}

// The installed command answers --version without a display, and the folder it starts from
// (through the link, as the program finds it) holds its settings and help.
void expectRunnable(const QString &root)
{
    const QString command = root + u8("/usr/bin/keyzel95");
    EXPECT_TRUE(QFileInfo(command).isSymLink());
    // The xcb plugin needs an X server and run() has taken DISPLAY away, so a status of 0 shows
    // that the version is answered before any GUI starts.
    const Outcome version = run(command, {u8("--version")}, {u8("QT_QPA_PLATFORM=xcb")});
    EXPECT_EQ(version.status, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, u8("Keyzel95 " KEYZEL_VERSION "\n"));
    // Both sides are canonical, so a temporary folder that is itself reached through a link does
    // not upset the comparison.
    const QString folder = QFileInfo(QFileInfo(command).canonicalFilePath()).path();
    EXPECT_EQ(folder, QFileInfo(root + u8("/usr/libexec/keyzel95")).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(folder + u8("/Keyzel95.ini")).isFile());
    EXPECT_TRUE(QFileInfo(folder + u8("/Keyzel95.hlp")).isFile());
}

} // namespace

TEST(DesktopData, validatorsAcceptEntryAndMetainfo)
{
    const Outcome entry = run(u8("desktop-file-validate"), {u8(KEYZEL_DESKTOP_ENTRY)});
    EXPECT_EQ(entry.status, 0) << entry.out.toStdString() << entry.err.toStdString();
    // The validator can print warnings and hints and still exit with 0, so silence is required as
    // well.
    EXPECT_EQ(entry.out + entry.err, QString());
    // Without --no-net the result would depend on whether the web addresses in the metainfo can be
    // reached.
    const Outcome metainfo = run(u8("appstreamcli"), {u8("validate"), u8("--no-net"), u8(KEYZEL_METAINFO)});
    EXPECT_EQ(metainfo.status, 0) << metainfo.out.toStdString() << metainfo.err.toStdString();
    EXPECT_FALSE(metainfo.out.contains(u8("W:")) || metainfo.out.contains(u8("E:"))) << metainfo.out.toStdString();
}

TEST(DesktopData, releaseIsTheProgramsVersion)
{
    QFile metainfo(u8(KEYZEL_METAINFO));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(metainfo.readAll());
    // Read out of the built program rather than taken from KEYZEL_VERSION, so metainfo that was
    // not updated along with the program fails here.
    const QString version = platform::programFileVersion(u8(KEYZEL_PROGRAM));
    ASSERT_FALSE(version.isEmpty());
    // The closing quote makes the match whole: a program version 2.0 is not satisfied by a release
    // "2.0.1".
    EXPECT_TRUE(text.contains(u8("<release version=\"") + version + u8("\" date=\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(u8("<screenshot type=\"default\">")));
}

TEST(DesktopData, iconsAreSquareAtTheirSizes)
{
    for (const QString &size : u8(KEYZEL_ICON_SIZES).split(QLatin1Char(','))) {
        // A missing or unreadable file gives a null image of size 0 x 0, which the size check
        // reports.
        const QImage icon(u8(KEYZEL_SOURCE_DIR "/data/desktop/icons/Keyzel95-") + size + u8(".png"));
        EXPECT_EQ(icon.size(), QSize(size.toInt(), size.toInt())) << size.toStdString();
        EXPECT_TRUE(icon.hasAlphaChannel()) << size.toStdString();
    }
    QFile svg(u8(KEYZEL_SOURCE_DIR "/data/desktop/icons/Keyzel95.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("viewBox=\"0 0 256 256\""));
}

TEST(SystemInstall, holdsProgramFolderCommandAndDesktopData)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // DESTDIR is put in front of the prefix, so the files land in the temporary folder's usr and
    // the machine's own /usr stays untouched. The build tree must be built already, since
    // --install does not build.
    const Outcome install = run(u8("cmake"), {u8("--install"), u8(KEYZEL_BINARY_DIR), u8("--prefix"), u8("/usr")},
                            {u8("DESTDIR=") + root.path()});
    ASSERT_EQ(install.status, 0) << install.out.toStdString() << install.err.toStdString();
    EXPECT_EQ(files(root.path()), installedFiles());
    expectRunnable(root.path());
}

TEST(DebianPackage, dependsOnItsLibrariesAndInstallsWithDpkg)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // With -B the package goes to the temporary folder, so the search for *.deb below cannot pick
    // up one from an earlier run.
    const Outcome pack = run(u8("cpack"), {u8("-G"), u8("DEB"), u8("--config"), u8(KEYZEL_BINARY_DIR "/CPackConfig.cmake"),
                                       u8("-B"), work.path()});
    ASSERT_EQ(pack.status, 0) << pack.out.toStdString() << pack.err.toStdString();
    const QStringList debs = QDir(work.path()).entryList({u8("*.deb")});
    // Has to stop the test: constFirst() needs a list that is not empty.
    ASSERT_EQ(debs.size(), 1) << pack.out.toStdString();
    const QString deb = work.filePath(debs.constFirst());
    EXPECT_EQ(debs.constFirst(), u8("keyzel95_" KEYZEL_VERSION "_amd64.deb"));

    // The names looked for below end at "(>=", so any minimum version will do, but a dependency
    // without one will not.
    const Outcome depends = run(u8("dpkg-deb"), {u8("--field"), deb, u8("Depends")});
    ASSERT_EQ(depends.status, 0) << depends.err.toStdString();
    // Found by dpkg-shlibdeps in the program, with versions, and the plugin no scan finds.
    for (const char *package : {"libc6 (>=", "libqt6core6 (>=", "libqt6gui6 (>=", "libqt6widgets6 (>=",
                                "libicu72 (>=", "libstdc++6 (>=", "qt6-qpa-plugins"})
        EXPECT_TRUE(depends.out.contains(u8(package))) << package << " not in " << depends.out.toStdString();

    // dpkg itself, into a scratch root with a database of its own.
    const QString root = work.filePath(u8("root"));
    const QString admin = work.filePath(u8("admin"));
    ASSERT_TRUE(QDir().mkpath(root));
    // The two folders and an empty status file make up a database in which no package is
    // installed.
    ASSERT_TRUE(QDir().mkpath(admin + u8("/updates")));
    ASSERT_TRUE(QDir().mkpath(admin + u8("/info")));
    QFile status(admin + u8("/status"));
    ASSERT_TRUE(status.open(QIODevice::WriteOnly));
    status.close();
    // The empty database knows none of the libraries, hence --force-depends. The other two force
    // options let dpkg work without root, running package scripts without a chroot. The log goes
    // to /dev/null because the usual one belongs to root.
    const Outcome dpkg = run(u8("dpkg"), {u8("--instdir=") + root, u8("--admindir=") + admin, u8("--log=/dev/null"),
                                      u8("--force-depends"), u8("--force-not-root"), u8("--force-script-chrootless"),
                                      u8("-i"), deb});
    ASSERT_EQ(dpkg.status, 0) << dpkg.out.toStdString() << dpkg.err.toStdString();
    // A format given with -f gets no line end added, so the expected text has none.
    const Outcome listed = run(u8("dpkg-query"), {u8("--admindir=") + admin, u8("-W"), u8("-f=${Status} ${Version}"),
                                              u8("keyzel95")});
    EXPECT_EQ(listed.out, u8("install ok installed " KEYZEL_VERSION));
    // The same list as for the system install, so the two ways of installing cannot drift apart.
    EXPECT_EQ(files(root), installedFiles());
    expectRunnable(root);
    // Stripped for the package: far smaller than the build's program with its debugging data.
    EXPECT_LT(QFileInfo(root + u8("/usr/libexec/keyzel95/Keyzel95")).size(), QFileInfo(u8(KEYZEL_PROGRAM)).size());
}

TEST(CommandLineRun, helpNamesTheProgramWithoutADisplay)
{
    const Outcome help = run(u8(KEYZEL_PROGRAM), {u8("--help")}, {u8("QT_QPA_PLATFORM=xcb")});
    EXPECT_EQ(help.status, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith(u8("Usage: " KEYZEL_PROGRAM " [options]\n"))) << help.out.toStdString();
    // A wrong option must leave standard output empty, so that a script reading it never takes the
    // complaint for a result.
    const Outcome wrong = run(u8(KEYZEL_PROGRAM), {u8("--frobnicate")}, {u8("QT_QPA_PLATFORM=xcb")});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, QString());
    EXPECT_TRUE(wrong.err.contains(u8("Unknown option 'frobnicate'."))) << wrong.err.toStdString();
}

TEST(CommandLineRun, qtOptionsLeaveModalWindowsWaiting)
{
    // Without its settings file the program shows a message box and waits for the user; a parse
    // of the command line must not leave Qt's modal loops returning at once.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(u8("Keyzel95"));
    // The copy stands alone in an empty folder, so no settings file lies beside it. QFile::copy
    // keeps the permissions, and with them the right to run it.
    ASSERT_TRUE(QFile::copy(u8(KEYZEL_PROGRAM), program));
    QProcess process;
    process.start(program, {u8("-platform"), u8("offscreen")});
    ASSERT_TRUE(process.waitForStarted());
    // Running out of time is the success here, so a passing test takes the full three seconds.
    EXPECT_FALSE(process.waitForFinished(3000)) << "ended without waiting, status " << process.exitCode();
    process.kill();
    process.waitForFinished();
}
