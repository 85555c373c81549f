#pragma once

// Small helpers of the tests that make files, folders and environments.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace testsupport {

inline bool writeBytes(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Sets an environment variable for one scope (unset when value is null).
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QString &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        set(value.isNull() ? std::nullopt : std::optional<QByteArray>(QFile::encodeName(value)));
    }
    ~ScopedEnv() { set(m_had ? std::optional<QByteArray>(m_old) : std::nullopt); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    void set(const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace testsupport
