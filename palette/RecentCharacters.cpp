/*
 * Keeps a short history of characters in a text file. Reading decodes each line into a string and
 * passes the result through mergedRecent, which also joins new entries to old ones. Adding takes a
 * lock, reads the file afresh, merges and rewrites the whole text, so the read must stay inside
 * the lock along with the write. Plain reading takes no lock and reports no failure, while adding
 * throws a platform::Error for each step that fails.
 */
#include "RecentCharacters.h"

#include "CharNames.h"
#include "Error.h"
#include "FileServices.h"
#include "XdgFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {

// How long a change waits for another copy of the program to finish its own.
constexpr int lockWaitMs = 5000;

QString fileLine(const QString &character)
{
    QStringList codePoints;
    for (const char32_t c : character.toUcs4())
        codePoints.append(codePointText(c));
    return codePoints.join(QLatin1Char(' '));
}

// The character a line names, or nothing.
QString lineCharacter(const QString &line)
{
    QString character;
    for (const QString &item : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!item.startsWith(QStringLiteral("U+"), Qt::CaseInsensitive))
            return {};
        bool ok = false;
        // Eight characters is the length of the longest valid item, "U+10FFFF". Surrogates, D800
        // to DFFF, are refused because they are no characters by themselves. One bad item voids
        // the whole line: "U+0065 U+ZZ" gives nothing, not a bare "e".
        const uint c = item.mid(2).toUInt(&ok, 16);
        if (!ok || item.size() > 8 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return {};
        const char32_t code = c;
        character += QString::fromUcs4(&code, 1);
    }
    return character;
}

} // namespace

QString recentCharactersFile()
{
    return platform::configHome() + QStringLiteral("Keyzel95/RecentlyUsed.txt");
}

namespace {

QStringList charactersIn(const platform::SmallFile &file)
{
    // Missing and unreadable files look the same from here on, so a caller that must tell them
    // apart has to check the status itself.
    if (file.status != platform::SmallFile::Read)
        return {};
    QStringList read;
    const QStringList lines = QString::fromUtf8(file.bytes).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QString character = lineCharacter(line.trimmed());
        if (!character.isEmpty())
            read.append(character);
    }
    // A file edited by hand may hold repeats or too many lines; merging with an empty list removes
    // both.
    return mergedRecent(read, {});
}

} // namespace

QStringList readRecentCharacters(const QString &fileName)
{
    return charactersIn(platform::readSmallFile(fileName));
}

QStringList mergedRecent(const QStringList &newer, const QStringList &older)
{
    QStringList result;
    for (const QStringList *list : {&newer, &older}) {
        for (const QString &character : *list) {
            // Checked before every append, so the result never exceeds the capacity. The first
            // occurrence wins: newer "b" with older "a", "b" gives "b", "a", which moves a reused
            // character to the front.
            if (result.size() == recentCapacity)
                return result;
            if (!character.isEmpty() && !result.contains(character))
                result.append(character);
        }
    }
    return result;
}

QStringList addRecentCharacters(const QString &fileName, const QStringList &newer)
{
    const auto refused = [&](const QString &reason) {
        return platform::Error(QStringLiteral("Unable to write to %1: %2").arg(QDir::toNativeSeparators(fileName), reason));
    };
    const QString folder = QFileInfo(fileName).path();
    if (!QDir().mkpath(folder))
        throw refused(QStringLiteral("cannot make the folder %1").arg(QDir::toNativeSeparators(folder)));
    // The lock file lies in the same folder, so the folder has to exist by now. The lock is
    // released when this object goes out of scope, on return and on throw alike.
    QLockFile lock(fileName + QStringLiteral(".lock"));
    if (!lock.tryLock(lockWaitMs))
        throw refused(lock.error() == QLockFile::LockFailedError ? QStringLiteral("another program holds it locked")
                                                                 : QStringLiteral("cannot make its lock file"));
    const platform::SmallFile old = platform::readSmallFile(fileName);
    // charactersIn would turn an unreadable file into an empty list, and the rewrite would then
    // lose the entries already stored.
    if (old.status == platform::SmallFile::Unreadable)
        throw refused(old.error);
    const QStringList list = mergedRecent(newer, charactersIn(old));
    QByteArray text = "# Characters Keyzel95 put out most recently, newest first\n";
    for (const QString &character : list)
        text += fileLine(character).toUtf8() + '\n';
    QString reason;
    if (!platform::rewriteSmallFile(fileName, old, text, &reason))
        throw refused(reason);
    return list;
}
