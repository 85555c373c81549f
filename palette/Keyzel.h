#pragma once

#include "Clipboard.h"
#include "FontDialog.h"
#include "Util.h"

#include <QMainWindow>
#include <QPushButton>

#include <functional>
#include <optional>
#include <tuple>

class PaletteTools;
class QAction;
class QMenu;
namespace platform {
class HelpViewer;
}

// One key of the palette: shows its character and puts it on the clipboard when clicked.
class KeyButton : public QPushButton
{
    Q_OBJECT

public:
    KeyButton(int number, QWidget *parent);

    int number() const { return m_number; } // 1 for Button1
    QString character() const { return m_character; }
    void setCharacter(const QString &character); // caption, tooltip and accessible name

    // Width in pixels of the ring a focused key shows inside its edge.
    static constexpr int focusRingWidth = 2;

signals:
    void arrowPressed(KeyButton *key, int qtKey);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void drawnLater(const std::function<void()> &handle);

    int m_number;
    QString m_character;
};

// The main window: the keys of the current language, the menu, and the state that the
// language dialog, the options and the font choice share.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // programDir: folder holding Keyzel95.ini and Keyzel95.hlp, with a trailing "/".
    explicit TMainForm(const QString &programDir = GetProgramDir());

    // Shared state; the dialogs read and write it directly.
    QString FBaseCaption;
    int FMode = 0; // 0 single character, 1 multiple characters, 2 direct paste
    QString FIniFileName;
    QString FHelpFileName;
    int FIniFound = 0;
    QString FLanguages;
    QString FLanguage; // empty until a language is chosen
    QString FLanguageRecord;
    QString FKeyChars;
    int FColumns = 0;
    QString FFontName;
    int FFontSize = 0;
    QString FPasteFormat;
    bool FRichText = false;
    int FKeySize = 0;
    QString FProgramDir;
    // Set while the keys are the recently used characters, which have no record of their own.
    bool FRecentShown = false;

    // Menu "&Mode", "&Language" and "&Help".
    QMenu *ModeMenuItem;
    QAction *SingleChar;
    QAction *MultipleChar;
    QAction *DirectPaste;
    QAction *Font;
    QAction *Options1;
    QAction *FindCharacter;
    QAction *KeeponTop;
    QAction *Exit;
    QAction *Language;
    QMenu *Help;
    QAction *HelpMenuIItem;
    QAction *AboutMenuItem;

    // Stages rich-text output; never shown.
    platform::RichEdit RichEdit1;

    // The key font; it keeps its own font, style included, between showings. Made at the first
    // showing: building it reads the whole font database, which start-up need not wait for.
    platform::FontDialog *FontDialog1 = nullptr;

    // The find window, the key menu, new languages and the recently used characters.
    PaletteTools *FTools;

    // Button n (from 1), created when a language needs more keys than exist.
    KeyButton *Key(int n);
    int keyCount() const { return FKeys.size(); }

    void CheckForIniFile();

    void LanguageClick();
    QString GetLanguages() const;
    void SetLanguage(const QString &name);
    // record, when given, stands in for the settings file's (the recently used characters have none).
    void GetLanguageData(const QString &name, const std::optional<QString> &record = std::nullopt);

    // Lays the keys of the current language out and fits the client area to them. Only what
    // differs from the state changes, so calling it again with the same state changes nothing.
    void PaintKeys();
    void CreateNewButton(KeyButton *key, const QString &character, int left, int top);
    void RemoveButtons();
    void ChangeKeySize(int value);
    // Whether the keys and the client area are those PaintKeys would make of the state.
    bool KeysFollowState() const;
    // The narrowest client area (KeyzelDesktop.cpp): the window stays mapped and its menu bar
    // reaches every item, whatever the layout.
    int narrowestClientWidth() const;

    void Button1Click(KeyButton *key);
    // Puts a character out as a click on its key does, in the current mode and paste format.
    void OutputCharacter(const QString &ch);
    void SingleCharClick();
    void MultipleCharClick();
    void DirectPasteClick();

    void Options1Click();
    void FontClick();

    void KeeponTopClick();
    void HelpMenuIItemClick();
    void AboutMenuItemClick();
    void ExitClick();

    // The client area: the part of the window below the menu bar.
    QWidget *client() const { return FClient; }
    // The help window, once help has been asked for.
    platform::HelpViewer *helpViewer() const { return FHelpViewer; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    // The client area for a layout's width and height, within what a window can be.
    QSize ClientSizeFor(int width, int height) const;
    void SetClientSize(int width, int height);
    // Runs PaintKeys once control returns to the event loop, if the keys do not follow the state.
    void QueueLayout();
    void RichCopy();
    // Direct paste (KeyzelDesktop.cpp): clicks type into the window that has the focus where the
    // desktop allows it; elsewhere mode 2 gives the output of mode 0.
    bool directPasteActive() const;
    void offerDirectPaste(); // shows and enables its menu item where it can work
    // After a change of mode: while clicks type elsewhere the window and its keys take no focus
    // and the keys' characters are kept typable; otherwise the key map is the user's again.
    void followMode();
    void MoveFocus(KeyButton *from, int qtKey);

    QWidget *FClient;
    platform::HelpViewer *FHelpViewer = nullptr; // made at the first request for help
    QList<KeyButton *> FKeys;
    bool FLayoutQueued = false;
    std::optional<std::tuple<QString, int, int>> FReportedOverflow; // characters, columns, key size
};

// The font a key is drawn in, for a record's font name and size.
QFont keyFont(const QString &fontName, int fontSize);

// Places a window so that its centre is the centre of the screen.
void placeAtScreenCentre(QWidget *window);

extern TMainForm *MainForm;
