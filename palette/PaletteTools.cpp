/*
 * Carries out changes to the current language's palette, creates languages and keeps the recently
 * used characters, all on behalf of the main window. A palette change gets the settings file from
 * settingsFile, hands the work to the PaletteEdit functions and passes their answer to changed,
 * which either shows the refusal or loads the language again. Characters put out gather in
 * m_pending until the timer, the destructor or a direct call runs writeRecent. The form's
 * FLanguage, FRecentShown and font fields decide what can be edited and how new keys look.
 */
#include "PaletteTools.h"

#include "Error.h"
#include "FindCharacter.h"
#include "Graphemes.h"
#include "Guarded.h"
#include "Keyzel.h"
#include "Language.h"
#include "LanguageRecord.h"
#include "MessageBoxes.h"
#include "PaletteEdit.h"
#include "RecentCharacters.h"
#include "SettingsLocation.h"

#include <QInputDialog>
#include <QListWidget>
#include <QMenu>

#include <algorithm>

namespace {

const QString recentTitle = QStringLiteral("Recently used");
// Marks the entry by data rather than by its text, so a language that is itself named "Recently
// used" is not taken for it.
constexpr int recentEntryRole = Qt::UserRole + 1;
// Pause after the last character put out before the list is written.
constexpr int writeDelayMs = 400;
// The recently used characters are laid out in rows of this many.
constexpr int recentColumns = 10;

// A name shown in a menu item as it is, not read for a mnemonic.
QString menuText(QString name)
{
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

PaletteTools::PaletteTools(TMainForm &form, QString recentFile)
    : QObject(&form)
    , m_form(form)
    , m_recentFile(std::move(recentFile))
{
    // Starting a running timer again restarts its interval, so the write waits until no character
    // has come for the whole delay.
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(writeDelayMs);
    connect(&m_writeTimer, &QTimer::timeout, this, platform::guarded([this] {
        // The first failure goes on to the guarded wrapper; later ones are swallowed until a write
        // succeeds and resets m_failureShown.
        try {
            writeRecent();
            m_failureShown = false;
        } catch (const platform::Error &) {
            // Once is enough: the characters stay pending and go with the next write that succeeds.
            if (m_failureShown)
                return;
            m_failureShown = true;
            throw;
        }
    }));
}

PaletteTools::~PaletteTools()
{
    // An exception must not leave a destructor, so a failed last write is dropped along with the
    // pending characters.
    try {
        writeRecent();
    } catch (...) {
        // The program is ending: nothing is left to tell the user with.
    }
}

void PaletteTools::showFind()
{
    if (!m_find)
        m_find = new FindCharacterDialog(m_form, *this);
    m_find->showAndFocus();
}

QString PaletteTools::editedLanguage() const
{
    // An empty result is what makes addToLanguage do nothing and keyMenu return null while the
    // recent characters are shown.
    return m_form.FRecentShown ? QString() : m_form.FLanguage;
}

void PaletteTools::addToLanguage(const QString &character)
{
    const QString language = editedLanguage();
    if (!language.isEmpty())
        changed(appendKey(settingsFile(), language, character));
}

QMenu *PaletteTools::keyMenu(KeyButton *key)
{
    const QString language = editedLanguage();
    if (language.isEmpty())
        return nullptr;
    // Key numbers count from 1, but removeKey and moveKey count from 0: key 3 has index 2.
    const int index = key->number() - 1;
    const QString character = key->character();
    const int last = platform::graphemeCount(m_form.FKeyChars) - 1;

    auto *menu = new QMenu(&m_form);
    menu->setObjectName(QStringLiteral("KeyMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The actions run after keyMenu has returned, so the handlers below hold copies of the
    // language, index and character. The character lets removeKey and moveKey refuse if the file
    // has since come to hold another one at that index.
    const auto addItem = [&](const char *name, const QString &text, auto change) {
        QAction *item = menu->addAction(text);
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, platform::guarded(change));
        return item;
    };
    addItem("RemoveKey", QStringLiteral("Remove from ") + menuText(language),
            [=] { changed(removeKey(settingsFile(), language, index, character)); });
    addItem("MoveKeyLeft", QStringLiteral("Move left"),
            [=] { changed(moveKey(settingsFile(), language, index, character, KeyMove::Left)); })
        ->setEnabled(index > 0);
    addItem("MoveKeyRight", QStringLiteral("Move right"),
            [=] { changed(moveKey(settingsFile(), language, index, character, KeyMove::Right)); })
        ->setEnabled(index < last);
    return menu;
}

void PaletteTools::showKeyMenu(KeyButton *key, const QPoint &globalPos)
{
    if (QMenu *menu = keyMenu(key))
        menu->popup(globalPos);
}

QString PaletteTools::settingsFile()
{
    // The location is worked out anew for each change and stored in the form, so the form's file
    // name follows the file being written.
    m_form.FIniFileName = settingsFileToWrite(m_form.FProgramDir);
    return m_form.FIniFileName;
}

void PaletteTools::changed(const QString &refusal)
{
    // A refusal means nothing was written, so the keys on show stay as they are.
    if (!refusal.isEmpty()) {
        platform::informationBox(refusal);
        return;
    }
    chooseAgain();
}

void PaletteTools::chooseAgain()
{
    // The name is copied so that both calls get the same one, whatever happens to the form's field
    // in between.
    const QString language = m_form.FLanguage;
    m_form.SetLanguage(language);
    m_form.GetLanguageData(language);
    m_form.RemoveButtons();
}

void PaletteTools::newLanguage(TLanguageDlg &dialog)
{
    // A new language starts in the key font in use, so that what the find window shows is what
    // its keys will show.
    const bool fontInUse = !m_form.FLanguage.isEmpty();
    const QString fontName = fontInUse ? m_form.FFontName : QStringLiteral("Arial");
    const int fontSize = fontInUse ? m_form.FFontSize : 8;
    QString name;
    // Asks until a name is accepted or the user cancels; name keeps the refused text, so the next
    // prompt starts from it and it can be corrected.
    for (;;) {
        bool ok = false;
        name = QInputDialog::getText(&dialog, QStringLiteral("New Language"), QStringLiteral("Name of the new language:"),
                                     QLineEdit::Normal, name, &ok);
        if (!ok)
            return;
        const QString refusal = createLanguage(settingsFile(), name, 5, fontName, fontSize);
        if (refusal.isEmpty())
            break;
        platform::informationBox(refusal);
    }
    // The list is read and filled again before the recent entry goes in at the top, as it was not
    // part of the languages' comma text.
    m_form.FLanguages = m_form.GetLanguages();
    dialog.ConvertCSVtoStrings(m_form.FLanguages);
    offerRecent(*dialog.ListBox1);
    // createLanguage stores the name trimmed, so the search has to trim it as well.
    const QList<QListWidgetItem *> listed = dialog.ListBox1->findItems(name.trimmed(), Qt::MatchExactly);
    if (listed.isEmpty())
        return;
    // The last match is taken because the recent entry sits at row 0: a new language named
    // "Recently used" would match both, and the language stands lower.
    listed.back()->setSelected(true);
    dialog.OKBtnClick();
}

void PaletteTools::characterOutput(const QString &character)
{
    // The new character goes in as the newer list, ahead of those already waiting.
    m_pending = mergedRecent({character}, m_pending);
    m_writeTimer.start();
}

QStringList PaletteTools::recentCharacters() const
{
    // Pending characters are newer than the file's, so they come first even before they are
    // written.
    return mergedRecent(m_pending, readRecentCharacters(m_recentFile));
}

void PaletteTools::writeRecent()
{
    // A direct call also cancels the waiting timeout, which would otherwise fire with nothing left
    // to write.
    m_writeTimer.stop();
    if (m_pending.isEmpty())
        return;
    // Clearing comes after the write: if this throws, the characters are still pending for the
    // next attempt.
    addRecentCharacters(m_recentFile, m_pending);
    m_pending.clear();
}

void PaletteTools::offerRecent(QListWidget &list) const
{
    const QStringList recent = recentCharacters();
    if (recent.isEmpty())
        return;
    // The list widget takes ownership of the entry on insertion; with no recent characters none is
    // created.
    auto *entry = new QListWidgetItem(recentTitle);
    entry->setData(recentEntryRole, true);
    entry->setToolTip(recent.join(QLatin1Char(' ')));
    list.insertItem(0, entry);
}

bool PaletteTools::isRecentEntry(const QListWidgetItem *item)
{
    // An item without this role yields an invalid variant, which reads as false, and so does a
    // null item.
    return item && item->data(recentEntryRole).toBool();
}

void PaletteTools::chooseRecent()
{
    // The characters are shown in the key font in use, or the record's defaults before any.
    const bool fontInUse = !m_form.FLanguage.isEmpty();
    // The record is built in memory and handed over directly, without a settings entry of its own.
    // With é and a comma as the recent characters and no language chosen, it is "é,",10,"Arial",8;
    // the quotes keep the comma from splitting the first item.
    const QString record = languageRecordText(recentCharacters().join(QString()), recentColumns,
                                              fontInUse ? m_form.FFontName : QStringLiteral("Arial"),
                                              fontInUse ? m_form.FFontSize : 8);
    m_form.SetLanguage(recentTitle);
    m_form.GetLanguageData(recentTitle, record);
}
