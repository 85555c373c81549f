/*
 * Puts up a main window with its options dialog over a temporary program folder, and makes writes
 * to its settings file fail in a chosen way. A test calls start() first, since the other helpers
 * need the form and folder it creates. RefusedWrites holds references to both and undoes its
 * change when destroyed, so it must go before them.
 */
#include "PreferencesTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace testsupport {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void PreferencesTest::TearDown()
{
    // The fixture's members outlive TearDown, so the globals are cleared before the windows they
    // point to are destroyed.
    MainForm = nullptr;
    OptionsForm = nullptr;
}

void PreferencesTest::start(const QByteArray &settings)
{
    // The dialog is the window's child: it goes first.
    options.reset();
    form.reset();
    dir = std::make_unique<ProgramDir>(settings);
    form = std::make_unique<TMainForm>(dir->path());
    options = std::make_unique<TOptionsForm>(form.get());
    MainForm = form.get();
    OptionsForm = options.get();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

void PreferencesTest::choose(const QString &name)
{
    form->SetLanguage(name);
    form->GetLanguageData(name);
    settle();
}

void PreferencesTest::settle()
{
    // A timeout here fails the test without ending it; the further 20 ms let events still pending
    // run.
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->KeysFollowState(); }, 2000));
    QTest::qWait(20);
}

KeyButton *PreferencesTest::key(int n) const
{
    return form->findChild<KeyButton *>(QStringLiteral("Button%1").arg(n));
}

std::string refusalName(Refusal kind)
{
    switch (kind) {
    case Refusal::Immutable:
        return "immutable";
    case Refusal::FolderIsAFile:
        return "folderIsAFile";
    case Refusal::FullDisk:
        return "fullDisk";
    }
    return {};
}

RefusedWrites::RefusedWrites(Refusal kind, TMainForm &form, const ProgramDir &dir)
    : m_kind(kind)
    , m_form(form)
    , m_dir(dir)
    , m_programDir(form.FProgramDir)
    , m_iniFileName(form.FIniFileName)
{
    switch (kind) {
    case Refusal::FolderIsAFile:
        // The settings path becomes .../Keyzel95.ini/Keyzel95.ini, with a regular file where a
        // folder is needed, so the system cannot open it.
        form.FProgramDir = dir.file(QStringLiteral("Keyzel95.ini")) + QLatin1Char('/');
        form.FIniFileName = form.FProgramDir + QStringLiteral("Keyzel95.ini");
        m_available = true;
        break;
    case Refusal::Immutable:
        m_available = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir.path(), m_iniFileName}) == 0;
        // Being allowed to set the flag is not enough: root may still write through it elsewhere.
        if (m_available) {
            QFile probe(dir.file(QStringLiteral("probe")));
            m_available = !probe.open(QIODevice::WriteOnly);
        }
        break;
    case Refusal::FullDisk: {
        // Only the soft limit goes down, so that it can come back up.
        struct rlimit cap;
        m_available = ::getrlimit(RLIMIT_FSIZE, &cap) == 0;
        m_fileSizeLimit = cap.rlim_cur;
        cap.rlim_cur = 16;
        // By default SIGXFSZ ends the process; once it is ignored, a write past 16 bytes fails
        // with an error instead. The limit holds for every regular file this process writes.
        m_fileSizeSignal = ::signal(SIGXFSZ, SIG_IGN);
        m_available = m_available && ::setrlimit(RLIMIT_FSIZE, &cap) == 0;
        break;
    }
    }
}

RefusedWrites::~RefusedWrites()
{
    // The change is undone by kind, even where available() is false, because the flag or the
    // signal setting may have taken effect before a later check failed. A folder left immutable
    // could not be deleted.
    switch (m_kind) {
    case Refusal::FolderIsAFile:
        m_form.FProgramDir = m_programDir;
        m_form.FIniFileName = m_iniFileName;
        break;
    case Refusal::Immutable:
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_dir.path(), m_iniFileName});
        break;
    case Refusal::FullDisk: {
        struct rlimit cap;
        ::getrlimit(RLIMIT_FSIZE, &cap);
        cap.rlim_cur = m_fileSizeLimit;
        ::setrlimit(RLIMIT_FSIZE, &cap);
        ::signal(SIGXFSZ, m_fileSizeSignal);
        break;
    }
    }
}

QStringList RefusedWrites::folderEntries() const
{
    return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray RefusedWrites::guarded() const
{
    // This is the path saved at construction, not the form's current one, which FolderIsAFile
    // redirects.
    return fileBytes(m_iniFileName);
}

} // namespace testsupport
