/*
 * Checks on the file system, without windows, what registering an installation writes and what
 * uninstalling takes away. The Registration fixture sends the desktop data into a temporary folder
 * through XDG_DATA_HOME, and Uninstalling builds on it with a table of cases. Each case installs
 * by hand, changes something, runs uninstall and compares the complete remaining folder tree with
 * the expected one, so both leftovers and excess removals show up.
 */
#include "Registration.h"
#include "Uninstall.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <functional>

using namespace installer;

using testsupport::u8;

namespace {

// Every path below root, links marked "->", sorted.
QStringList tree(const QString &root)
{
    QStringList paths;
    // Links are listed but not entered, because FollowSymlinks is absent; the System filter brings
    // in broken links as well.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The extra 1 drops the slash after root, so root must be passed without one: for root
        // "/t/r", "/t/r/data" becomes "data".
        paths << path.mid(root.size() + 1) + (QFileInfo(path).isSymLink() ? u8(" ->") : QString());
    }
    paths.sort();
    return paths;
}

class Registration : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The folder is only named here, not created, so registering has to make it.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_oldData); }

    QByteArray m_oldData = qgetenv("XDG_DATA_HOME");
    QTemporaryDir m_root;
    QString m_data = m_root.filePath(u8("data"));
};

} // namespace

TEST(ExecArgument, quotesAndEscapesAsDesktopEntriesRequire)
{
    // Two layers of escaping add up. Inside the quotes a backslash goes before the double quote,
    // backquote, dollar sign and backslash; then the entry's text doubles every backslash. So $
    // becomes \$ and then \\$, and a single backslash ends up as four. A percent sign is doubled
    // because it would otherwise start a field code.
    const struct
    {
        const char *argument;
        const char *inFile; // as the entry's text holds it
    } cases[] = {
        {"/opt/keyzel/Keyzel95", R"("/opt/keyzel/Keyzel95")"},
        {"/home/a b/Keyzel95", R"("/home/a b/Keyzel95")"},
        {"/home/a$b", R"("/home/a\\$b")"},
        {"/home/a\"b", R"("/home/a\\"b")"},
        {"/home/a`b", R"("/home/a\\`b")"},
        {"/home/a\\b", R"("/home/a\\\\b")"},
        {"/home/100%", R"("/home/100%%")"},
        {"/home/it's;<&>|*?#()~", R"("/home/it's;<&>|*?#()~")"},
        {"/home/\xC3\xA9t\xC3\xA9", "\"/home/\xC3\xA9t\xC3\xA9\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(execArgument(u8(c.argument)), u8(c.inFile)) << c.argument;
}

TEST_F(Registration, entriesForAwkwardFoldersPassTheValidator)
{
    const char *const folders[] = {"/home/u/.local/share/Keyzel95/", "/home/a b/$HOME/\"q\"/",
                                   "/tmp/back\\slash/100%/", "/opt/\xC3\xA9t\xC3\xA9;x/"};
    for (const char *folder : folders) {
        // Each round overwrites the entry of the one before, so the file read next belongs to this
        // folder.
        ASSERT_FALSE(registerInstallation(u8(folder), u8("/src/it's here/Install")));
        const QByteArray entry = readFile(desktopEntryPath());
        QProcess validate;
        validate.start(u8("desktop-file-validate"), {desktopEntryPath()});
        // Needs the desktop-file-validate tool on the machine; the test fails without it.
        ASSERT_TRUE(validate.waitForFinished(30000)) << "desktop-file-validate did not run";
        EXPECT_EQ(validate.exitCode(), 0) << folder << "\n" << validate.readAll().constData() << entry.constData();
        // With the line break included, a longer folder that merely begins with this one would not
        // match.
        EXPECT_TRUE(entry.contains(folderLine(u8(folder)).toUtf8() + '\n')) << entry.constData();
        EXPECT_TRUE(entry.contains("\nName=Uninstall Keyzel95\n")) << entry.constData();
    }
    EXPECT_EQ(readFile(iconPath()), iconContent());
    EXPECT_TRUE(iconContent().startsWith("<?xml"));
    // After four registrations there is still just one entry and one icon, with no temporary files
    // beside them.
    EXPECT_EQ(tree(m_data), (QStringList{u8("applications"), u8("applications/" KEYZEL_APP_ID ".desktop"),
                                         u8("icons"), u8("icons/hicolor"), u8("icons/hicolor/scalable"),
                                         u8("icons/hicolor/scalable/apps"),
                                         u8("icons/hicolor/scalable/apps/" KEYZEL_APP_ID ".svg")}));
}

TEST_F(Registration, refusedWhereTheDataFolderCannotBeMade)
{
    // A regular file stands where a parent folder is needed, so creation fails even for a user
    // with full rights.
    writeFile(m_root.filePath(u8("plain")), "a file");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_root.filePath(u8("plain/data"))));
    const std::optional<QString> problem = registerInstallation(u8("/opt/k/"), u8("/src/Install"));
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->contains(m_root.filePath(u8("plain/data")))) << problem->toStdString();
}

namespace {

struct UninstallCase
{
    // Also becomes the name of the generated test, so it is limited to letters, digits and
    // underscores.
    const char *name;
    // Changes the installation made by the fixture before uninstall runs.
    std::function<void(const QString &folder, const QString &root)> change;
    bool answer;            // to the question about a changed Keyzel95.ini
    int questions;          // how many are asked
    // Has to be sorted, because it is compared with the output of tree().
    QStringList treeAfter;  // below root, the shipped folder "src" left out
};

// These constants are built at program start in the order written, so they must stay above
// uninstallCases, which copies them.
const QString entryName = u8("data/applications/" KEYZEL_APP_ID ".desktop");
// What remains after a complete removal: the entry and the icon go, but the desktop folders around
// them stay.
const QStringList dataFolders = {u8("data"), u8("data/applications"), u8("data/icons"), u8("data/icons/hicolor"),
                                 u8("data/icons/hicolor/scalable"), u8("data/icons/hicolor/scalable/apps")};
const QString iconName = u8("data/icons/hicolor/scalable/apps/" KEYZEL_APP_ID ".svg");

QStringList with(QStringList list, const QStringList &more)
{
    // list is a copy, so the shared dataFolders stays unchanged.
    list += more;
    list.sort();
    return list;
}

// In each change function folder ends in a slash and root does not, hence folder + "name" but root
// + "/name".
const UninstallCase uninstallCases[] = {
    {"everythingAsInstalled", [](const QString &, const QString &) {}, true, 0, dataFolders},
    {"changedSettingsKept",
     [](const QString &folder, const QString &) { writeFile(folder + u8("Keyzel95.ini"), "mine"); }, false, 1,
     with(dataFolders, {u8("Keyzel95"), u8("Keyzel95/Keyzel95.ini")})},
    {"changedSettingsRemoved",
     [](const QString &folder, const QString &) { writeFile(folder + u8("Keyzel95.ini"), "mine"); }, true, 1,
     dataFolders},
    {"linksRemovedNotFollowed",
     [](const QString &folder, const QString &root) {
         // The settings file becomes a link to a file outside the installation. The link goes
         // without a question, and its target must survive.
         writeFile(root + u8("/precious"), "precious");
         QFile::remove(folder + u8("Keyzel95.ini"));
         QFile::link(root + u8("/precious"), folder + u8("Keyzel95.ini"));
         QFile::remove(folder + u8("Vendor.txt"));
         // This link leads to the folder holding the whole test, so following it while removing
         // would wipe out everything.
         QFile::link(root, folder + u8("Vendor.txt"));
     },
     true, 0, with(dataFolders, {u8("precious")})},
    {"othersFilesStay",
     [](const QString &folder, const QString &) {
         writeFile(folder + u8("letter.txt"), "mine");
         QFile::remove(folder + u8("Install.txt"));
         // A folder now bears the name of a shipped file. It is not what was installed, so it
         // stays with its content, and Keyzel95 stays because it is not empty.
         QDir().mkpath(folder + u8("Install.txt/inside"));
     },
     true, 0,
     with(dataFolders, {u8("Keyzel95"), u8("Keyzel95/letter.txt"), u8("Keyzel95/Install.txt"),
                        u8("Keyzel95/Install.txt/inside")})},
    {"entryOfAnotherInstallationStays",
     [](const QString &, const QString &) { registerInstallation(u8("/elsewhere/"), u8("/src/Install")); }, true, 0,
     with(dataFolders, {entryName, iconName})},
    {"folderIsALink",
     [](const QString &folder, const QString &root) {
         QDir(folder).rename(folder, root + u8("/real"));
         // The last character is cut off because a link cannot be created under a name ending in a
         // slash. Uninstall refuses such a folder entirely, so all six files, the entry and the
         // icon remain.
         QFile::link(root + u8("/real"), folder.chopped(1));
     },
     true, 0,
     with(dataFolders, {u8("Keyzel95 ->"), u8("real"), u8("real/Keyzel95"), u8("real/Keyzel95.ini"),
                        u8("real/Keyzel95.wri"), u8("real/Keyzel95.hlp"), u8("real/Vendor.txt"),
                        u8("real/Install.txt"), entryName, iconName})},
};

class Uninstalling : public Registration, public testing::WithParamInterface<UninstallCase>
{
};

} // namespace

TEST_P(Uninstalling, removesExactlyWhatWasInstalled)
{
    const QString root = m_root.path();
    const QString src = root + u8("/src/");
    const QString folder = root + u8("/Keyzel95/");
    ASSERT_TRUE(QDir().mkpath(src));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &name : shippedFileNames()) {
        writeFile(src + name, "shipped " + name.toUtf8());
        writeFile(folder + name, "shipped " + name.toUtf8());
    }
    ASSERT_FALSE(registerInstallation(folder, src + u8("Install")));
    GetParam().change(folder, root);
    // Must hold after every change in the table, including the one that hands the menu entry to
    // another folder.
    ASSERT_TRUE(isInstalledIn(folder));

    int questions = 0;
    const UninstallResult result = uninstall(folder, src + u8("Keyzel95.ini"), [&](const QString &question) {
        ++questions;
        // Keyzel95.ini is the only file that may lead to a question.
        EXPECT_TRUE(question.startsWith(folder + u8("Keyzel95.ini differs"))) << question.toStdString();
        return GetParam().answer;
    });
    // Only a folder that is a link is refused, and reported.
    EXPECT_EQ(result.failed.isEmpty(), QString::fromUtf8(GetParam().name) != u8("folderIsALink"))
        << result.failed.join(u8("; ")).toStdString();
    EXPECT_EQ(questions, GetParam().questions);
    // The lookahead drops src and everything in it, leaving the part that the cases describe.
    const QStringList after = tree(root).filter(QRegularExpression(u8("^(?!src)")));
    EXPECT_EQ(after, GetParam().treeAfter);
    // Uninstall is given the path of the shipped settings for comparison, and must leave that
    // folder as it was.
    for (const QString &name : shippedFileNames())
        EXPECT_EQ(readFile(src + name), "shipped " + name.toUtf8());
}

INSTANTIATE_TEST_SUITE_P(Cases, Uninstalling, testing::ValuesIn(uninstallCases),
                         [](const testing::TestParamInfo<UninstallCase> &info) { return info.param.name; });

TEST_F(Registration, nothingInstalledIsReportedAsSuch)
{
    const QString folder = m_root.filePath(u8("empty/"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(isInstalledIn(folder));
    ASSERT_FALSE(registerInstallation(folder, u8("/src/Install")));
    EXPECT_TRUE(isInstalledIn(folder)); // the entry still names it
    const UninstallResult result = uninstall(folder, u8("/src/Keyzel95.ini"), [](const QString &) { return true; });
    // Pins the order too: entry, icon, then the folder, which is removed although it never held a
    // file.
    EXPECT_EQ(result.removed, (QStringList{desktopEntryPath(), iconPath(), folder}));
}
