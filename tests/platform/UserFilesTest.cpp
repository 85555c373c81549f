/*
 * Tests how the data and settings folders are taken from the environment, whether canReplaceFile
 * tells rightly if a file can be replaced, and how writeWholeFile replaces one. Each place for
 * canReplaceFile is made by a function in its table row, inside a fresh temporary folder. The
 * folder's listing and the file's bytes are then compared before and after the question. Places
 * that need rights this machine does not give are skipped, not failed.
 */
#include "FileWrite.h"
#include "Locks.h"
#include "TestFiles.h"
#include "WriteAccess.h"
#include "XdgFolders.h"
#include "Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using testsupport::Locks;
using testsupport::readBytes;
using testsupport::writeBytes;
using testsupport::ScopedEnv;
using testsupport::u8;

namespace {

// Hidden and System bring in dot files, fifos and dangling links, so a leftover of such a kind
// shows up. QDir sorts by name, which lets two listings be compared directly.
QStringList listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

TEST(XdgFolders, variablesAreTakenOnlyWhenAbsolute)
{
    struct Case
    {
        QString value; // null: unset
        bool taken;    // else the default under the home folder
    };
    // An empty or relative value counts as unset. The result ends in one slash whether or not the
    // value did: "/abs/dir" and "/abs/dir/" give the same folder.
    const Case cases[] = {
        {QString(), false},
        {u8(""), false},
        {u8("relative/dir"), false},
        {u8("/abs/dir"), true},
        {u8("/abs/dir/"), true},
    };
    const ScopedEnv home("HOME", u8("/home/someone"));
    for (const Case &c : cases) {
        const ScopedEnv data("XDG_DATA_HOME", c.value);
        const ScopedEnv config("XDG_CONFIG_HOME", c.value);
        EXPECT_EQ(platform::dataHome(), c.taken ? u8("/abs/dir/") : u8("/home/someone/.local/share/"))
            << c.value.toStdString();
        EXPECT_EQ(platform::configHome(), c.taken ? u8("/abs/dir/") : u8("/home/someone/.config/"))
            << c.value.toStdString();
    }
}

namespace {

struct ReplaceCase
{
    const char *name;
    // Makes the place in folder and returns the path to ask about; an empty one skips the case
    // (this machine cannot make such a place).
    std::function<QString(const QString &folder, Locks &locks)> prepare;
    bool expected;
};

const QByteArray settings = "[Keyzel]\r\nKeySize=45\r\n";

const ReplaceCase replaceCases[] = {
    {"newFileInPlainFolder", [](const QString &f, Locks &) { return f + u8("/Keyzel95.ini"); }, true},
    {"fileInPlainFolder",
     [](const QString &f, Locks &) {
         writeBytes(f + u8("/Keyzel95.ini"), settings);
         return f + u8("/Keyzel95.ini");
     },
     true},
    {"immutableFile",
     [](const QString &f, Locks &locks) {
         writeBytes(f + u8("/Keyzel95.ini"), settings);
         return locks.setAttribute(f + u8("/Keyzel95.ini"), u8("+i")) ? f + u8("/Keyzel95.ini") : QString();
     },
     false},
    {"appendOnlyFile",
     [](const QString &f, Locks &locks) {
         // An append-only file still opens for appending, so an answer based on that alone would
         // be yes. Replacing it needs truncation, renaming or removal, which the attribute
         // forbids.
         writeBytes(f + u8("/Keyzel95.ini"), settings);
         return locks.setAttribute(f + u8("/Keyzel95.ini"), u8("+a")) ? f + u8("/Keyzel95.ini") : QString();
     },
     false},
    {"immutableFolder",
     [](const QString &f, Locks &locks) {
         // The file itself stays writable here; what fails is making, renaming or removing an
         // entry in its folder.
         writeBytes(f + u8("/Keyzel95.ini"), settings);
         return locks.setAttribute(f, u8("+i")) ? f + u8("/Keyzel95.ini") : QString();
     },
     false},
    {"readOnlyMount",
     [](const QString &f, Locks &locks) {
         return locks.readOnlyMount(f, {{u8("Keyzel95.ini"), settings}}) ? f + u8("/Keyzel95.ini") : QString();
     },
     false},
    {"folderIsAFile",
     [](const QString &f, Locks &) {
         writeBytes(f + u8("/plain"), "data");
         return f + u8("/plain/Keyzel95.ini");
     },
     false},
    {"missingFolder", [](const QString &f, Locks &) { return f + u8("/none/Keyzel95.ini"); }, false},
    {"folderInTheFilesPlace",
     [](const QString &f, Locks &) {
         QDir().mkdir(f + u8("/Keyzel95.ini"));
         return f + u8("/Keyzel95.ini");
     },
     false},
    {"fifoWithoutReader",
     [](const QString &f, Locks &) {
         ::mkfifo(QFile::encodeName(f + u8("/Keyzel95.ini")).constData(), 0644);
         // Opening a fifo for writing waits until a reader opens it, so a check that did this
         // plainly would hang here instead of answering false.
         return f + u8("/Keyzel95.ini");
     },
     false},
};

class CanReplaceFile : public testing::TestWithParam<ReplaceCase>
{
};

} // namespace

TEST_P(CanReplaceFile, triesForRealAndLeavesNothingBehind)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath(u8("place"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // Declared after root and so destroyed before it: an immutable file or a live mount would keep
    // QTemporaryDir from deleting the tree.
    Locks locks;
    const QString path = GetParam().prepare(folder, locks);
    if (path.isEmpty())
        GTEST_SKIP() << "cannot make such a place here (needs root's chattr or mount)";
    const QStringList before = listing(folder);
    // Limited to plain files, because reading the fifo would wait for a writer.
    const QByteArray content = QFileInfo(path).isFile() ? readBytes(path) : QByteArray();

    EXPECT_EQ(platform::canReplaceFile(path), GetParam().expected);
    EXPECT_EQ(listing(folder), before);
    if (QFileInfo(path).isFile()) {
        EXPECT_EQ(readBytes(path), content);
    }
}

INSTANTIATE_TEST_SUITE_P(Places, CanReplaceFile, testing::ValuesIn(replaceCases),
                         [](const testing::TestParamInfo<ReplaceCase> &info) { return info.param.name; });

TEST(WriteWholeFile, replacesFileOrLinkWholeAndReportsRefusal)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString target = root.filePath(u8("entry.desktop"));
    const QString elsewhere = root.filePath(u8("elsewhere"));
    ASSERT_TRUE(writeBytes(elsewhere, "keep me"));

    // A new file, then a link in its place: the link is replaced, what it pointed at is kept.
    QString error;
    ASSERT_TRUE(platform::writeWholeFile(target, "first", &error)) << error.toStdString();
    EXPECT_EQ(readBytes(target), "first");
    // Qt keeps permissions in hex digits, one each for owner, current user, group and others. The
    // expected value is 0x6644, which is mode 0644, with the user's digit repeating the owner's
    // because the test owns the file.
    EXPECT_EQ(QFile::permissions(target) & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
              | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    // QFile::link does not overwrite, so the name has to be freed first.
    ASSERT_TRUE(QFile::remove(target));
    ASSERT_TRUE(QFile::link(elsewhere, target));
    ASSERT_TRUE(platform::writeWholeFile(target, "second", &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(readBytes(target), "second");
    EXPECT_EQ(readBytes(elsewhere), "keep me");

    // A folder below a plain file: refused with a reason, nothing made.
    error.clear();
    EXPECT_FALSE(platform::writeWholeFile(elsewhere + u8("/entry"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    // Also shows that the two successful writes left no temporary file beside the target.
    EXPECT_EQ(listing(root.path()), (QStringList{u8("elsewhere"), u8("entry.desktop")}));
}
