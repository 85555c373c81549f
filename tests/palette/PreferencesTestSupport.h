#pragma once

// Shared set-up of the options and font tests: a shown main window with its options dialog over
// a program folder of its own, and ways to make the settings writes fail.

#include "Keyzel.h"
#include "Options.h"
#include "PaletteTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <sys/resource.h>

namespace testsupport {

QByteArray fileBytes(const QString &path);

class PreferencesTest : public testing::Test
{
protected:
    void TearDown() override;

    void start(const QByteArray &settings);
    // Makes the language current as the language dialog's OK does, and lets the keys settle.
    void choose(const QString &name);
    void settle();

    QByteArray settings() const { return fileBytes(dir->file(QStringLiteral("Keyzel95.ini"))); }
    KeyButton *key(int n) const;

    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TOptionsForm> options;
};

enum class Refusal {
    Immutable,     // chattr +i on the program folder and the settings file; needs the right to set it
    FolderIsAFile, // the settings path runs through a regular file
    FullDisk,      // a cap on file size far below the file's, as a full disk fails a write part way
};

// The name of a refusal in test names.
std::string refusalName(Refusal kind);

// While it lives, the platform refuses every write of the main window's settings file.
class RefusedWrites
{
public:
    RefusedWrites(Refusal kind, TMainForm &form, const ProgramDir &dir);
    ~RefusedWrites();
    RefusedWrites(const RefusedWrites &) = delete;
    RefusedWrites &operator=(const RefusedWrites &) = delete;

    // False when the files could not be made immutable here.
    bool available() const { return m_available; }
    // The file the writes are refused for.
    QString path() const { return m_form.FIniFileName; }
    // The settings file's bytes (with FolderIsAFile, it is the file posing as the folder).
    QByteArray guarded() const;
    // Every name in the program folder, hidden ones too: no write leaves a temporary.
    QStringList folderEntries() const;

private:
    Refusal m_kind;
    TMainForm &m_form;
    const ProgramDir &m_dir;
    QString m_programDir;
    QString m_iniFileName;
    bool m_available = false;
    void (*m_fileSizeSignal)(int) = nullptr;
    rlim_t m_fileSizeLimit = 0;
};

} // namespace testsupport
