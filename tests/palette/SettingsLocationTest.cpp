/*
 * Checks which settings file is read and which is written when the program folder is writable,
 * locked or mounted read-only. Each table row sets up files and a lock, asks for the file to read,
 * tries to write KeySize=50 to the file chosen for writing, then asks again and compares the bytes
 * on disk. XDG_CONFIG_HOME steers the user's copy into the test's temporary folder, so the tests
 * put the variable back afterwards.
 */
#include "Error.h"
#include "IniFile.h"
#include "Locks.h"
#include "SettingsLocation.h"
#include "TestFiles.h"
#include "Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::Locks;
using testsupport::readBytes;
using testsupport::writeBytes;
using testsupport::u8;

namespace {

// A shipped file as a person might have edited it: a comment, a Windows-1252 letter, CR LF.
const QByteArray shippedBytes = "; languages of the house\r\n[Keyzel]\r\nLanguages=Fran\xE7" "ais\r\n"
                                "KeySize=45\r\nPasteFormat=richText\r\n\r\n[Other]\r\nKeep=1\r\n";
// These are the shipped bytes with 45 turned into 50: the user's first copy must carry over the
// comment, the Windows-1252 letter and the other section.
const QByteArray shippedAfterWrite = "; languages of the house\r\n[Keyzel]\r\nLanguages=Fran\xE7" "ais\r\n"
                                     "KeySize=50\r\nPasteFormat=richText\r\n\r\n[Other]\r\nKeep=1\r\n";
const QByteArray userBytes = "[Keyzel]\nKeySize=30\n";

enum class Lock { None, ImmutableFolder, ImmutableFile, ReadOnlyMount };
enum class Where { Shipped, User, Refused };

struct Case
{
    const char *name;
    Lock lock;
    bool shipped;       // the program folder holds Keyzel95.ini
    bool user;          // the user's copy exists
    bool userPossible;  // the user's copy can be made
    Where read;
    Where write;
    QByteArray userAfterWrite; // the user's copy once KeySize=50 is written; empty: not there
};

// In immutableFolderFirstWrite, for example, the shipped file is read first, the write goes to a
// new user copy based on it, and reads then move to that copy. In writableFolder an existing user
// copy is ignored and keeps KeySize=30.
const Case cases[] = {
    {"writableFolder", Lock::None, true, true, true, Where::Shipped, Where::Shipped, userBytes},
    {"writableFolderWithoutFile", Lock::None, false, false, true, Where::Shipped, Where::Shipped, {}},
    {"immutableFolderFirstWrite", Lock::ImmutableFolder, true, false, true, Where::Shipped, Where::User,
     shippedAfterWrite},
    {"immutableFolderLaterWrite", Lock::ImmutableFolder, true, true, true, Where::User, Where::User,
     "[Keyzel]\nKeySize=50\n"},
    {"immutableFileFirstWrite", Lock::ImmutableFile, true, false, true, Where::Shipped, Where::User,
     shippedAfterWrite},
    {"readOnlyMountFirstWrite", Lock::ReadOnlyMount, true, false, true, Where::Shipped, Where::User,
     shippedAfterWrite},
    {"readOnlyMountOnlyUserCopy", Lock::ReadOnlyMount, false, true, true, Where::User, Where::User,
     "[Keyzel]\nKeySize=50\n"},
    // Start-up then finds the shipped file missing and says so.
    {"readOnlyMountNeitherFile", Lock::ReadOnlyMount, false, false, true, Where::Shipped, Where::User,
     "[Keyzel]\r\nKeySize=50\r\n"},
    {"userCopyCannotBeMade", Lock::ImmutableFolder, true, false, false, Where::Shipped, Where::Refused, {}},
};

class SettingsLocation : public testing::TestWithParam<Case>
{
protected:
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_oldConfig); }

    // The value is taken as the fixture is constructed, before the test body changes the variable.
    QByteArray m_oldConfig = qgetenv("XDG_CONFIG_HOME");
};

} // namespace

TEST_P(SettingsLocation, readsAndWritesGoWhereTheyCan)
{
    const Case &c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString program = root.filePath(u8("program/"));
    const QString shipped = program + u8("Keyzel95.ini");
    ASSERT_TRUE(QDir().mkpath(program));
    const QString config = root.filePath(c.userPossible ? u8("config") : u8("plain/config"));
    // With a regular file in the way, plain/config cannot become a folder; that is how a row makes
    // the user's copy impossible.
    ASSERT_TRUE(writeBytes(root.filePath(u8("plain")), "a file, not a folder"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    const QString user = config + u8("/Keyzel95/Keyzel95.ini");
    if (c.user) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(user).path()));
        ASSERT_TRUE(writeBytes(user, userBytes));
    }

    Locks locks;
    if (c.lock == Lock::ReadOnlyMount) {
        std::map<QString, QByteArray> files;
        if (c.shipped)
            files[u8("Keyzel95.ini")] = shippedBytes;
        if (!locks.readOnlyMount(program, files))
            GTEST_SKIP() << "mount not permitted here";
    } else {
        if (c.shipped) {
            ASSERT_TRUE(writeBytes(shipped, shippedBytes));
        }
        // The flag comes after the file is written, since an immutable folder takes no new
        // entries. It does not stop writes into a file already there, yet the rows still expect
        // the user's copy to be written.
        if (c.lock == Lock::ImmutableFolder && !locks.setAttribute(program, u8("+i")))
            GTEST_SKIP() << "chattr +i not permitted here";
        if (c.lock == Lock::ImmutableFile && !locks.setAttribute(shipped, u8("+i")))
            GTEST_SKIP() << "chattr +i not permitted here";
    }
    const auto path = [&](Where where) { return where == Where::Shipped ? shipped : user; };

    EXPECT_EQ(settingsFileToRead(program), path(c.read));
    try {
        // In the refused row this call itself must throw, as returning any path fails the next
        // check. In the other rows a throw fails the check in the handler.
        const QString target = settingsFileToWrite(program);
        EXPECT_NE(c.write, Where::Refused);
        EXPECT_EQ(target, path(c.write));
        platform::IniFile(target).writeInteger(u8("Keyzel"), u8("KeySize"), 50);
    } catch (const platform::Error &e) {
        EXPECT_EQ(c.write, Where::Refused) << e.message().toStdString();
        EXPECT_EQ(e.message(), u8("Unable to write to ") + user);
    }
    // Reads follow the write.
    EXPECT_EQ(settingsFileToRead(program), c.write == Where::Refused ? shipped : path(c.write));

    if (c.shipped && c.write != Where::Shipped) {
        EXPECT_EQ(readBytes(shipped), shippedBytes);
    }
    if (c.userAfterWrite.isEmpty()) {
        EXPECT_FALSE(QFileInfo::exists(user));
    } else {
        EXPECT_EQ(readBytes(user), c.userAfterWrite);
        // A copy that took over read-only permissions from its source would refuse the next write.
        EXPECT_TRUE(QFileInfo(user).isWritable());
    }
}

// The row's name becomes the test's suffix, so names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Places, SettingsLocation, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

// Without XDG_CONFIG_HOME the path comes from HOME plus .config; once it is set, HOME no longer
// matters. Both variables belong to the whole process, so they are put back for later tests.
TEST(SettingsLocationDefaults, userCopyFollowsXdgConfigHome)
{
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", "/home/someone");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(userSettingsFile(), u8("/home/someone/.config/Keyzel95/Keyzel95.ini"));
    qputenv("XDG_CONFIG_HOME", "/elsewhere");
    EXPECT_EQ(userSettingsFile(), u8("/elsewhere/Keyzel95/Keyzel95.ini"));
    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("HOME", oldHome);
}
