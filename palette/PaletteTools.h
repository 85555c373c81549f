#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class FindCharacterDialog;
class KeyButton;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPoint;
class TLanguageDlg;
class TMainForm;

// What the main window offers beside its palette: the find window, the key menu that changes the
// current language's palette, new languages, and the recently used characters.
class PaletteTools : public QObject
{
    Q_OBJECT

public:
    // The recently used characters are kept in recentFile (see RecentCharacters.h).
    PaletteTools(TMainForm &form, QString recentFile);
    // Writes the recently used characters not written yet.
    ~PaletteTools() override;

    // Shows the find window, made at its first showing, and puts the focus in its search field.
    void showFind();
    FindCharacterDialog *findWindow() const { return m_find; }

    // The language whose palette the find window and the key menu change: the current one, or
    // empty when none is chosen or the keys are the recently used characters.
    QString editedLanguage() const;
    // Appends character to the current language's palette, or says why it cannot.
    void addToLanguage(const QString &character);

    // The menu of a palette key: "Remove from <language>", "Move left", "Move right". Nothing
    // when the keys belong to no language. The menu deletes itself when closed.
    QMenu *keyMenu(KeyButton *key);
    void showKeyMenu(KeyButton *key, const QPoint &globalPos);

    // "New language...": asks the name, creates the language and chooses it as OK would.
    void newLanguage(TLanguageDlg &dialog);

    // Notes a character put out; it is written to the file after a pause (writeDelayMs), so that
    // a run of clicks costs one write.
    void characterOutput(const QString &character);
    // Newest first: those put out here, then those in the file.
    QStringList recentCharacters() const;
    // Writes what is pending now; throws platform::Error when the file cannot be written.
    void writeRecent();
    void setWriteDelay(int ms) { m_writeTimer.setInterval(ms); }

    // Puts the "Recently used" entry at the top of the language list, when there are any.
    void offerRecent(QListWidget &list) const;
    static bool isRecentEntry(const QListWidgetItem *item);
    // Shows the recently used characters as keys, as a language choice would show a language.
    void chooseRecent();

private:
    // The settings file a change goes to (see SettingsLocation.h), kept as the main window's.
    QString settingsFile();
    // What is done after every change of a palette: the language chosen again.
    void chooseAgain();
    void changed(const QString &refusal);

    TMainForm &m_form;
    FindCharacterDialog *m_find = nullptr; // a child of the main window, made at its first showing
    QString m_recentFile;
    QStringList m_pending; // newest first
    QTimer m_writeTimer;
    bool m_failureShown = false;
};
