/*
 * Gives the installer tests whole-file reading and writing, and readable strings in failure
 * messages.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// Failure messages show texts as text rather than bytes.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A failure here leaves only this function; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The placeholder tells a missing file from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
