#include "Error.h"
#include "RecentCharacters.h"
#include "TestFiles.h"
#include "Text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using testsupport::u8;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST(RecentCharacters, fileLivesInTheUsersConfigurationFolder)
{
    testsupport::ScopedEnv env("XDG_CONFIG_HOME", u8("/tmp/cfg"));
    EXPECT_EQ(recentCharactersFile(), u8("/tmp/cfg/Keyzel95/RecentlyUsed.txt"));
}

TEST(RecentCharacters, newestFirstEachOnceAtMostTwenty)
{
    QStringList older;
    for (char c = 'a'; c <= 't'; ++c)
        older.append(QString(QLatin1Char(c)));
    const QStringList merged = mergedRecent({u8("é"), u8("c"), u8("é"), QString()}, older);
    ASSERT_EQ(merged.size(), recentCapacity);
    EXPECT_EQ(merged.mid(0, 4), (QStringList{u8("é"), u8("c"), u8("a"), u8("b")}));
    EXPECT_EQ(merged.back(), u8("s")); // "t" fell off the end
}

// The file names code points, one character a line; characters that would break a line,
// clusters and flags all come back as they went in.
TEST(RecentCharacters, everyCharacterComesBackFromTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u8("sub/folder/RecentlyUsed.txt")); // folders made as needed
    const QStringList characters = {u8("é"), u8("e\u0301"), u8("🇫🇷"), u8("\n"), u8(" "), u8("#"), u8("\U0010FFFD")};
    EXPECT_EQ(addRecentCharacters(file, characters), characters);
    EXPECT_EQ(readRecentCharacters(file), characters);
    EXPECT_EQ(fileBytes(file), QByteArray("# Characters Keyzel95 put out most recently, newest first\n"
                                          "U+00E9\nU+0065 U+0301\nU+1F1EB U+1F1F7\nU+000A\nU+0020\nU+0023\nU+10FFFD\n"));
    // No temporary or lock file is left beside it.
    EXPECT_EQ(QDir(dir.filePath(u8("sub/folder"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u8("RecentlyUsed.txt")});
}

TEST(RecentCharacters, linesThatNameNoCharacterArePassedOver)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u8("RecentlyUsed.txt"));
    writeFile(file, "# comment\r\nU+00E9\r\n\r\nhello\r\nU+D800\r\nU+110000\r\nU+\r\nu+00fc\r\n  U+0041   U+030A  \r\n"
                    "U+00E9\r\nU+0041 junk\r\n\xFF\xFE\r\n");
    EXPECT_EQ(readRecentCharacters(file), (QStringList{u8("é"), u8("ü"), u8("A\u030A")}));
    EXPECT_EQ(readRecentCharacters(dir.filePath(u8("missing"))), QStringList());
}

// Two copies of the program write the same file: each change is merged with the file as it is
// then, so neither loses the other's characters.
TEST(RecentCharacters, noCopyOfTheProgramLosesAnothersCharacters)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u8("RecentlyUsed.txt"));
    addRecentCharacters(file, {u8("a")});
    addRecentCharacters(file, {u8("b")}); // the other copy
    EXPECT_EQ(addRecentCharacters(file, {u8("c"), u8("a")}), (QStringList{u8("c"), u8("a"), u8("b")}));

    // Writers at the same moment, under the lock.
    QFile::remove(file);
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&file, w] {
            for (int k = 0; k < 5; ++k)
                addRecentCharacters(file, {QString(QChar(0x100 + w * 5 + k))});
        });
    }
    for (std::thread &t : writers)
        t.join();
    QStringList all = readRecentCharacters(file);
    EXPECT_EQ(all.size(), 20);
    all.sort();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(all.value(i), QString(QChar(0x100 + i)));
}

TEST(RecentCharacters, aFileThatCannotBeWrittenIsReportedAndLeftAlone)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(u8("notAFolder"));
    writeFile(blocker, "x");
    const QString file = blocker + u8("/Keyzel95/RecentlyUsed.txt");
    try {
        addRecentCharacters(file, {u8("é")});
        ADD_FAILURE() << "no error";
    } catch (const platform::Error &e) {
        EXPECT_TRUE(e.message().startsWith(u8("Unable to write to ") + file + u8(": "))) << e.message().toStdString();
    }
    EXPECT_EQ(fileBytes(blocker), QByteArray("x"));
}
