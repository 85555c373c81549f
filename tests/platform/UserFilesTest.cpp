#include "FileWrite.h"
#include "Locks.h"
#include "WriteAccess.h"
#include "XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using testsupport::Locks;

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Sets an environment variable for one scope.
class Environment
{
public:
    Environment(const char *name, const std::optional<QByteArray> &value)
        : m_name(name)
        , m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~Environment() { set(m_old); }

private:
    void set(const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }
    const char *m_name;
    std::optional<QByteArray> m_old;
};

} // namespace

TEST(XdgFolders, variablesAreTakenOnlyWhenAbsolute)
{
    struct Case
    {
        std::optional<QByteArray> value;
        bool taken; // else the default under the home folder
    };
    const Case cases[] = {
        {std::nullopt, false},
        {QByteArray(""), false},
        {QByteArray("relative/dir"), false},
        {QByteArray("/abs/dir"), true},
        {QByteArray("/abs/dir/"), true},
    };
    const Environment home("HOME", QByteArray("/home/someone"));
    for (const Case &c : cases) {
        const Environment data("XDG_DATA_HOME", c.value);
        const Environment config("XDG_CONFIG_HOME", c.value);
        EXPECT_EQ(platform::dataHome(), c.taken ? u8("/abs/dir/") : u8("/home/someone/.local/share/"))
            << c.value.value_or("<unset>").constData();
        EXPECT_EQ(platform::configHome(), c.taken ? u8("/abs/dir/") : u8("/home/someone/.config/"))
            << c.value.value_or("<unset>").constData();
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
         writeFile(f + u8("/Keyzel95.ini"), settings);
         return f + u8("/Keyzel95.ini");
     },
     true},
    {"immutableFile",
     [](const QString &f, Locks &locks) {
         writeFile(f + u8("/Keyzel95.ini"), settings);
         return locks.setAttribute(f + u8("/Keyzel95.ini"), u8("+i")) ? f + u8("/Keyzel95.ini") : QString();
     },
     false},
    {"appendOnlyFile",
     [](const QString &f, Locks &locks) {
         writeFile(f + u8("/Keyzel95.ini"), settings);
         return locks.setAttribute(f + u8("/Keyzel95.ini"), u8("+a")) ? f + u8("/Keyzel95.ini") : QString();
     },
     false},
    {"immutableFolder",
     [](const QString &f, Locks &locks) {
         writeFile(f + u8("/Keyzel95.ini"), settings);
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
         writeFile(f + u8("/plain"), "data");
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
    Locks locks;
    const QString path = GetParam().prepare(folder, locks);
    if (path.isEmpty())
        GTEST_SKIP() << "cannot make such a place here (needs root's chattr or mount)";
    const QStringList before = listing(folder);
    const QByteArray content = QFileInfo(path).isFile() ? readFile(path) : QByteArray();

    EXPECT_EQ(platform::canReplaceFile(path), GetParam().expected);
    EXPECT_EQ(listing(folder), before);
    if (QFileInfo(path).isFile()) {
        EXPECT_EQ(readFile(path), content);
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
    ASSERT_TRUE(writeFile(elsewhere, "keep me"));

    // A new file, then a link in its place: the link is replaced, what it pointed at is kept.
    QString error;
    ASSERT_TRUE(platform::writeWholeFile(target, "first", &error)) << error.toStdString();
    EXPECT_EQ(readFile(target), "first");
    EXPECT_EQ(QFile::permissions(target) & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
              | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    ASSERT_TRUE(QFile::remove(target));
    ASSERT_TRUE(QFile::link(elsewhere, target));
    ASSERT_TRUE(platform::writeWholeFile(target, "second", &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(readFile(target), "second");
    EXPECT_EQ(readFile(elsewhere), "keep me");

    // A folder below a plain file: refused with a reason, nothing made.
    error.clear();
    EXPECT_FALSE(platform::writeWholeFile(elsewhere + u8("/entry"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(listing(root.path()), (QStringList{u8("elsewhere"), u8("entry.desktop")}));
}
