#include "PreferencesTestSupport.h"

#include "SettingsLocation.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace testsupport {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void PreferencesTest::TearDown()
{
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
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->KeysFollowState(); }, 2000));
    QTest::qWait(20);
}

KeyButton *PreferencesTest::key(int n) const
{
    return form->findChild<KeyButton *>(QStringLiteral("Button%1").arg(n));
}

RefusedWrites::RefusedWrites(Refusal kind, TMainForm &form, const ProgramDir &dir)
    : m_kind(kind)
    , m_form(form)
    , m_dir(dir)
    , m_programDir(form.FProgramDir)
    , m_iniFileName(form.FIniFileName)
    , m_configHome(qgetenv("XDG_CONFIG_HOME"))
{
    // A folder below a plain file cannot be made.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.file(QStringLiteral("Keyzel95.ini/config"))));
    if (kind == Refusal::FolderIsAFile) {
        form.FProgramDir = dir.file(QStringLiteral("Keyzel95.ini")) + QLatin1Char('/');
        form.FIniFileName = form.FProgramDir + QStringLiteral("Keyzel95.ini");
        m_available = true;
    } else {
        m_available = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir.path()}) == 0;
        // Being allowed to set the flag is not enough: root may still write through it elsewhere.
        if (m_available) {
            QFile probe(dir.file(QStringLiteral("probe")));
            m_available = !probe.open(QIODevice::WriteOnly);
        }
    }
}

RefusedWrites::~RefusedWrites()
{
    qputenv("XDG_CONFIG_HOME", m_configHome);
    if (m_kind == Refusal::FolderIsAFile) {
        m_form.FProgramDir = m_programDir;
        m_form.FIniFileName = m_iniFileName;
    } else {
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_dir.path()});
    }
}

QString RefusedWrites::path() const
{
    return userSettingsFile();
}

QByteArray RefusedWrites::guarded() const
{
    return fileBytes(m_iniFileName);
}

} // namespace testsupport
