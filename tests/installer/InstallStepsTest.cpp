/*
 * Checks the installer's steps on real temporary folders: choosing and normalising a destination,
 * checking the drive, creating folders and copying one file. The environment, the free-space
 * query, the question and the progress report are supplied by the tests, so each can fix an answer
 * and look at what it was asked. Failures come from the file system itself: a file or folder in
 * the way, an immutable folder, a tiny tmpfs. The immutable and tmpfs cases need privileges and
 * are skipped where the system refuses them.
 */
#include "InstallSteps.h"
#include "FileServices.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "TestFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include <sys/mount.h>

using namespace installer;
using testsupport::ScopedEnv;

namespace {

// Names in folder, hidden ones included, so a left-over temporary file shows.
QStringList entries(const QString &folder)
{
    // Sorted by name, because callers compare the result with literal lists in that order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The child's output goes into QProcess's buffers, not to the test log. A program that cannot be
// started counts as a failure, so a system without chattr leads to a skip.
bool runQuietly(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    // waitForFinished gives up after its default 30 seconds. The exit status is looked at before
    // the code because the code means nothing after a crash.
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// chattr +i on folder for one scope; root ignores file modes, but not this.
class Immutable
{
public:
    explicit Immutable(const QString &folder)
        : m_folder(folder)
        , m_set(runQuietly(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}))
    {
    }
    // Must run before the temporary folder is deleted, since entries of an immutable folder cannot
    // be removed. An Immutable is therefore declared after the QTemporaryDir that holds its
    // folder, or in a test whose fixture owns it.
    ~Immutable()
    {
        if (m_set)
            runQuietly(QStringLiteral("chattr"), {QStringLiteral("-i"), m_folder});
    }
    // False when chattr is missing, not permitted or not supported by the file system; the folder
    // is then still writable and the caller has to skip.
    bool isSet() const { return m_set; }

private:
    QString m_folder;
    bool m_set;
};

} // namespace

// HOME stays the same for the whole test, while XDG_DATA_HOME and the two candidate folders change
// with each case.
TEST(DefaultDestination, usesTheProgramsFolderOnlyWhenItExists)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.filePath(QStringLiteral("home"));
    const QString data = root.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(home));
    ScopedEnv homeEnv("HOME", home);

    struct Case
    {
        const char *name;
        QString xdgDataHome; // null: unset
        bool createXdg;
        bool createLocalShare;
        QString expected;
    };
    // An absolute XDG_DATA_HOME that names a missing folder leads straight to the home folder,
    // even when ~/.local/share exists: the third case expects home/Keyzel95/. A relative value
    // counts as unset, so the last case does use ~/.local/share.
    const Case cases[] = {
        {"XDG_DATA_HOME exists", data, true, true, data + QStringLiteral("/Keyzel95/")},
        {"XDG_DATA_HOME with slash", data + QLatin1Char('/'), true, false, data + QStringLiteral("/Keyzel95/")},
        {"XDG_DATA_HOME missing", data, false, true, home + QStringLiteral("/Keyzel95/")},
        {"unset, ~/.local/share exists", QString(), false, true, home + QStringLiteral("/.local/share/Keyzel95/")},
        {"unset, no ~/.local/share", QString(), false, false, home + QStringLiteral("/Keyzel95/")},
        {"relative XDG_DATA_HOME is ignored", QStringLiteral("data"), false, true,
         home + QStringLiteral("/.local/share/Keyzel95/")},
    };
    for (const Case &c : cases) {
        // Folders made for an earlier case would change the outcome of this one, so both
        // candidates are removed before the wanted ones are created.
        QDir(data).removeRecursively();
        QDir(home + QStringLiteral("/.local")).removeRecursively();
        if (c.createXdg) {
            ASSERT_TRUE(QDir().mkpath(data));
        }
        if (c.createLocalShare) {
            ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.local/share")));
        }
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(defaultDestination(), c.expected) << c.name;
    }
}

// An accepted path comes back absolute and with one slash at the end. Folders need not exist: the
// paths are only text here.
TEST(TypedDestination, isNormalisedOrRefused)
{
    ScopedEnv homeEnv("HOME", QStringLiteral("/home/anna"));
    // In "/a//b/./c/../d" the empty part and "." drop out and ".." cancels "c", which leaves
    // "/a/b/d/". Outer blanks are trimmed but inner ones stay. Only "~" alone or before a slash
    // stands for HOME; "~" with a user name is refused like any relative path.
    const struct
    {
        QString typed;
        QString expected; // empty: refused
    } cases[] = {
        {QStringLiteral("/opt/Keyzel95"), QStringLiteral("/opt/Keyzel95/")},
        {QStringLiteral("  /opt/Keyzel95/ \t"), QStringLiteral("/opt/Keyzel95/")},
        {QStringLiteral("~/Apps"), QStringLiteral("/home/anna/Apps/")},
        {QStringLiteral("~"), QStringLiteral("/home/anna/")},
        {QStringLiteral("/a//b/./c/../d"), QStringLiteral("/a/b/d/")},
        {QStringLiteral("/"), QStringLiteral("/")},
        {QStringLiteral("/My Programs/Keyzel95"), QStringLiteral("/My Programs/Keyzel95/")},
        {QString(), QString()},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("Apps/Keyzel95"), QString()},
        {QStringLiteral("./Keyzel95"), QString()},
        {QStringLiteral("~bob/Keyzel95"), QString()},
        {QStringLiteral("c:\\Keyzel95\\"), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(typedDestination(c.typed), c.expected) << '"' << c.typed.toStdString() << '"';
}

class DriveCheck : public ::testing::Test
{
protected:
    // The check sits here and not in a constructor because ASSERT macros return from the function;
    // a fatal failure in SetUp also keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    // A fake free-space query that records the folder it was asked about.
    platform::FreeSpaceQuery reporting(std::optional<quint64> free)
    {
        // The lambda holds a pointer to the fixture, so the query must not outlive the test; the
        // figure itself is copied.
        return [this, free](const QString &folder) {
            m_askedFolder = folder;
            return free;
        };
    }

    QTemporaryDir m_root;
    QString m_askedFolder;
};

TEST_F(DriveCheck, spaceIsMeasuredOnTheNearestExistingFolderAgainstTheRequirement)
{
    // Three levels are missing, so the query has to climb up to the temporary folder to find one
    // that exists.
    const QString destination = m_root.filePath(QStringLiteral("not/yet/there/"));
    // The file system is named by its mount point, which holds the folder (in a chroot the mount
    // table may not show it; then the folder itself names it).
    const QString drive = platform::mountPoint(m_root.path());
    // An empty name would pass the startsWith check below, as every string starts with the empty
    // one.
    ASSERT_FALSE(drive.isEmpty());
    EXPECT_TRUE(m_root.path().startsWith(drive)) << drive.toStdString();
    // The requirement is 1,000,000 bytes and the limit is inclusive: 999,999 is refused, exactly
    // 1,000,000 passes.
    const struct
    {
        quint64 free;
        bool passes;
    } cases[] = {
        {999'999, false},
        {1'000'000, true},
        {5'000'000'000, true}, // beyond 32 bits
        {0, false},
    };
    for (const auto &c : cases) {
        // No value means the drive will do. Where a problem is expected, value_or turns a missing
        // one into an empty string, so the comparison fails instead of reading an empty optional.
        const std::optional<QString> problem = driveProblem(destination, 1'000'000, reporting(c.free));
        EXPECT_EQ(m_askedFolder, m_root.path());
        if (c.passes)
            EXPECT_FALSE(problem) << c.free;
        else
            EXPECT_EQ(problem.value_or(QString()), QStringLiteral("Insufficient disk space on drive ") + drive)
                << c.free;
    }
}

TEST_F(DriveCheck, aFailedQueryOrRelativePathIsAnInvalidDrive)
{
    const QString destination = m_root.filePath(QStringLiteral("Keyzel95/"));
    EXPECT_EQ(driveProblem(destination, 1'000'000, reporting(std::nullopt)).value_or(QString()),
              QStringLiteral("Invalid disk drive - ") + destination);
    // The call above has filled this in. Cleared, it shows that a relative path is refused before
    // the query is made, although the fake would report plenty of space.
    m_askedFolder.clear();
    EXPECT_EQ(driveProblem(QStringLiteral("Keyzel95/"), 1'000'000, reporting(1'000'000'000))
                  .value_or(QString()),
              QStringLiteral("Invalid disk drive - Keyzel95/"));
    EXPECT_TRUE(m_askedFolder.isEmpty());
}

TEST_F(DriveCheck, theRealQueryReadsTheFileSystem)
{
    const QString destination = m_root.filePath(QStringLiteral("Keyzel95/"));
    // A requirement of 0 is met by whatever the file system has free, and the largest 64-bit
    // number is more than it can offer, so both outcomes hold on any machine.
    EXPECT_FALSE(driveProblem(destination, 0, platform::freeSpace));
    EXPECT_EQ(driveProblem(destination, std::numeric_limits<quint64>::max(), platform::freeSpace)
                  .value_or(QString()),
              QStringLiteral("Insufficient disk space on drive ") + platform::mountPoint(m_root.path()));
    // A missing folder gives no figure, which is why driveProblem has to ask about an existing
    // one.
    EXPECT_FALSE(platform::freeSpace(m_root.filePath(QStringLiteral("missing"))));
}

TEST(CreateFolders, createsMissingFoldersAndKeepsExistingOnes)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());

    const QString nested = root.filePath(QStringLiteral("a/b/c/"));
    EXPECT_TRUE(createFolders(nested));
    EXPECT_TRUE(QFileInfo(nested).isDir());

    // Creating a folder that is already there counts as success and must leave its contents alone.
    writeFile(root.filePath(QStringLiteral("a/b/keep.txt")), "kept");
    EXPECT_TRUE(createFolders(root.filePath(QStringLiteral("a/b/"))));
    EXPECT_EQ(readFile(root.filePath(QStringLiteral("a/b/keep.txt"))), "kept");

    EXPECT_FALSE(createFolders(QString()));
}

TEST(CreateFolders, failsWhereAFileOrAnImmutableFolderIsInTheWay)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString file = root.filePath(QStringLiteral("file"));
    writeFile(file, "data");
    EXPECT_FALSE(createFolders(file + QStringLiteral("/sub/")));
    EXPECT_EQ(readFile(file), "data");

    const QString locked = root.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    // Declared after root, so the flag is cleared before root deletes its tree.
    Immutable immutable(locked);
    if (!immutable.isSet())
        GTEST_SKIP() << "chattr +i not permitted here";
    // The first missing level already fails, so nothing may appear in the locked folder.
    EXPECT_FALSE(createFolders(locked + QStringLiteral("/a/b/")));
    EXPECT_TRUE(entries(locked).isEmpty());
}

class InstallFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(m_src));
        ASSERT_TRUE(QDir().mkpath(m_dst));
        writeFile(m_src + QStringLiteral("Keyzel95.ini"), "[Keyzel]\nLanguages=French\n");
    }

    // Gives the same answer to any question and notes each one. The questions are cleared per
    // call, so their count belongs to the latest install; progress piles up over the calls of a
    // test. An empty dst stands for the usual destination.
    FileOutcome install(const QString &name, bool answer = true, const QString &dst = QString())
    {
        m_questions.clear();
        return installFile(m_src, dst.isEmpty() ? m_dst : dst, name,
                           [this, answer](const QString &question) {
                               m_questions << question;
                               return answer;
                           },
                           [this](qint64 copied, qint64 total) { m_progress << qMakePair(copied, total); });
    }

    // Must stay ahead of m_src and m_dst, whose initialisers use it: members are initialised in
    // the order of declaration. Both paths end in a slash so that a file name can be appended
    // directly.
    QTemporaryDir m_root;
    QString m_src = m_root.filePath(QStringLiteral("src/"));
    QString m_dst = m_root.filePath(QStringLiteral("dst/"));
    QStringList m_questions;
    QList<QPair<qint64, qint64>> m_progress;
};

TEST_F(InstallFile, freshCopyKeepsContentAndPermissionsAndReportsProgress)
{
    // Bigger than one copy block, executable like the program itself.
    QByteArray program(200 * 1024, '\0');
    // 7 is odd, so the pattern runs through all 256 byte values, NUL included, before it repeats;
    // a copy that treats the data as text would show.
    for (int i = 0; i < program.size(); ++i)
        program[i] = char(i * 7);
    writeFile(m_src + QStringLiteral("Keyzel95"), program);
    const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(m_src + QStringLiteral("Keyzel95"), executable));
    const auto privateFile = QFile::ReadOwner | QFile::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(m_src + QStringLiteral("Keyzel95.ini"), privateFile));

    const FileOutcome outcome = install(QStringLiteral("Keyzel95"));
    EXPECT_EQ(outcome.result, FileResult::Copied) << outcome.message.toStdString();
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_EQ(readFile(m_dst + QStringLiteral("Keyzel95")), program);
    // The User flags describe what the process running the test may do, so they depend on who runs
    // it. Without them only the owner, group and other bits are compared.
    const auto permissionBits = [](const QString &path) {
        return QFileInfo(path).permissions()
            & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    };
    EXPECT_EQ(permissionBits(m_dst + QStringLiteral("Keyzel95")), executable);
    ASSERT_FALSE(m_progress.isEmpty());
    // Reports run from 0 to 204,800 of 204,800 bytes. They are checked before the second install,
    // which adds its own to the same list.
    EXPECT_EQ(m_progress.first(), qMakePair(qint64(0), qint64(program.size())));
    EXPECT_EQ(m_progress.last(), qMakePair(qint64(program.size()), qint64(program.size())));

    EXPECT_EQ(install(QStringLiteral("Keyzel95.ini")).result, FileResult::Copied);
    EXPECT_EQ(permissionBits(m_dst + QStringLiteral("Keyzel95.ini")), privateFile);
    EXPECT_EQ(entries(m_dst), (QStringList{QStringLiteral("Keyzel95"), QStringLiteral("Keyzel95.ini")}));
}

TEST_F(InstallFile, anExistingFileIsReplacedOnlyAfterYes)
{
    const QString target = m_dst + QStringLiteral("Keyzel95.ini");
    writeFile(target, "old settings");

    EXPECT_EQ(install(QStringLiteral("Keyzel95.ini"), false).result, FileResult::Kept);
    ASSERT_EQ(m_questions.size(), 1);
    EXPECT_TRUE(m_questions.first().contains(target));
    EXPECT_EQ(readFile(target), "old settings");

    EXPECT_EQ(install(QStringLiteral("Keyzel95.ini"), true).result, FileResult::Copied);
    // Still 1, not 2, because install() clears the list before each call.
    EXPECT_EQ(m_questions.size(), 1);
    EXPECT_EQ(readFile(target), readFile(m_src + QStringLiteral("Keyzel95.ini")));
    EXPECT_EQ(entries(m_dst), QStringList{QStringLiteral("Keyzel95.ini")});
}

TEST_F(InstallFile, aMissingSourceFailsWithoutTouchingTheDestination)
{
    writeFile(m_dst + QStringLiteral("Vendor.txt"), "earlier");
    const FileOutcome outcome = install(QStringLiteral("Vendor.txt"));
    EXPECT_EQ(outcome.result, FileResult::Failed);
    EXPECT_TRUE(outcome.message.contains(m_src + QStringLiteral("Vendor.txt")));
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("No such file or directory")));
    // No question either, although the target exists: the missing source is found before the user
    // is asked about replacing anything.
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_EQ(readFile(m_dst + QStringLiteral("Vendor.txt")), "earlier");
    EXPECT_EQ(entries(m_dst), QStringList{QStringLiteral("Vendor.txt")});
}

TEST_F(InstallFile, aFolderInTheWayIsLeftAlone)
{
    const QString folder = m_dst + QStringLiteral("Keyzel95.ini");
    ASSERT_TRUE(QDir().mkdir(folder));
    writeFile(folder + QStringLiteral("/inside.txt"), "inside");

    const FileOutcome outcome = install(QStringLiteral("Keyzel95.ini"));
    EXPECT_EQ(outcome.result, FileResult::Failed);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("Keyzel95.ini")));
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("folder")));
    // The answer would have been yes, but a folder is refused without asking.
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_EQ(readFile(folder + QStringLiteral("/inside.txt")), "inside");
    EXPECT_EQ(entries(m_dst), QStringList{QStringLiteral("Keyzel95.ini")});
}

TEST_F(InstallFile, aLinkInTheWayIsReplacedNotFollowed)
{
    const QString outside = m_root.filePath(QStringLiteral("outside.ini"));
    writeFile(outside, "not ours");
    const QString target = m_dst + QStringLiteral("Keyzel95.ini");
    const QString dangling = m_dst + QStringLiteral("Vendor.txt");
    ASSERT_TRUE(QFile::link(outside, target));
    ASSERT_TRUE(QFile::link(m_root.filePath(QStringLiteral("nowhere")), dangling));
    writeFile(m_src + QStringLiteral("Vendor.txt"), "vendor");

    EXPECT_EQ(install(QStringLiteral("Keyzel95.ini")).result, FileResult::Copied);
    // One question, as for an ordinary file: the link itself is what stands in the way.
    EXPECT_EQ(m_questions.size(), 1);
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(readFile(target), readFile(m_src + QStringLiteral("Keyzel95.ini")));
    EXPECT_EQ(readFile(outside), "not ours");

    EXPECT_EQ(install(QStringLiteral("Vendor.txt")).result, FileResult::Copied);
    // The dangling link is asked about too. A plain QFileInfo::exists follows links and would
    // report nothing there. Writing through it would have created "nowhere", which the check below
    // rules out.
    EXPECT_EQ(m_questions.size(), 1);
    EXPECT_FALSE(QFileInfo(dangling).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(m_root.filePath(QStringLiteral("nowhere"))));
    EXPECT_EQ(readFile(dangling), "vendor");
}

TEST_F(InstallFile, aRefusedWriteFailsAndLeavesNothingBehind)
{
    const QString file = m_root.filePath(QStringLiteral("file"));
    writeFile(file, "data");
    // The destination lies beneath a plain file, so nothing can be created there.
    FileOutcome outcome = install(QStringLiteral("Keyzel95.ini"), true, file + QLatin1Char('/'));
    EXPECT_EQ(outcome.result, FileResult::Failed);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("Keyzel95.ini")));
    EXPECT_EQ(readFile(file), "data");

    const QString target = m_dst + QStringLiteral("Keyzel95.ini");
    writeFile(target, "old settings");
    // An immutable folder takes no new, renamed or removed entries, yet a file already in it can
    // still be overwritten. The failure expected below thus depends on the copy going through a
    // new entry in the folder and not into the old file.
    Immutable immutable(m_dst);
    if (!immutable.isSet())
        GTEST_SKIP() << "chattr +i not permitted here";
    outcome = install(QStringLiteral("Keyzel95.ini"), true);
    EXPECT_EQ(outcome.result, FileResult::Failed);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("Operation not permitted")))
        << outcome.message.toStdString();
    EXPECT_EQ(readFile(target), "old settings");
    EXPECT_EQ(entries(m_dst), QStringList{QStringLiteral("Keyzel95.ini")});
}

TEST_F(InstallFile, aFullFileSystemKeepsTheOldFileAndNoTemporary)
{
    const QString small = m_root.filePath(QStringLiteral("small/"));
    ASSERT_TRUE(QDir().mkdir(small));
    const QByteArray mountPoint = QFile::encodeName(small);
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    // Holds no memory of its own: the deleter unmounts when the test returns, even from a failed
    // ASSERT. That has to happen before the fixture deletes its folder, and mountPoint, declared
    // earlier, is still alive then.
    const std::unique_ptr<const char, int (*)(const char *)> unmount(mountPoint.constData(), ::umount);
    writeFile(small + QStringLiteral("Keyzel95"), "old program");
    // 512 KiB against a 64 KiB file system: the small old program fits, the new one runs out of
    // space partway.
    writeFile(m_src + QStringLiteral("Keyzel95"), QByteArray(512 * 1024, 'x'));

    const FileOutcome outcome = install(QStringLiteral("Keyzel95"), true, small);
    EXPECT_EQ(outcome.result, FileResult::Failed);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("No space left on device")))
        << outcome.message.toStdString();
    // The old program survives only if the new content is complete before it takes the old one's
    // place; the listing below shows that the partial copy was removed.
    EXPECT_EQ(readFile(small + QStringLiteral("Keyzel95")), "old program");
    EXPECT_EQ(entries(small), QStringList{QStringLiteral("Keyzel95")});
}
