/*
 * Shows a language's characters as a grid of keys and sends the pressed one to the clipboard or
 * into another window. GetLanguageData reads a language's record into fields, and PaintKeys turns
 * those fields into key texts, places and a window size. Each paint of the client area compares
 * the keys with the fields and queues a new layout when they differ, so hiding keys is enough to
 * have the grid rebuilt. A press goes through Button1Click to OutputCharacter, where the mode and
 * the paste format choose the route. Keys are hidden and reused from one language to the next.
 */
#include "Keyzel.h"

#include "Accessibility.h"
#include "CharNames.h"
#include "CommaText.h"
#include "DAbout.h"
#include "DirectTyping.h"
#include "Error.h"
#include "Graphemes.h"
#include "Guarded.h"
#include "HelpViewer.h"
#include "IniFile.h"
#include "KeyLayout.h"
#include "Language.h"
#include "LanguageRecord.h"
#include "MessageBoxes.h"
#include "Options.h"
#include "PaletteTools.h"
#include "RecentCharacters.h"
#include "SettingsLocation.h"
#include "SpinEdit.h"
#include "WindowManagement.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>

#include <cstdlib>

TMainForm *MainForm = nullptr;

void placeAtScreenCentre(QWidget *window)
{
    // Centres the whole frame, title bar included, in the part of the screen that task bars and
    // docks leave free.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), window->frameGeometry().size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    platform::keepOnScreen(window);
}

// number counts from 1 and matches the key's place in FKeys; MoveFocus relies on that. The key
// stays hidden until CreateNewButton gives it a character and a place.
KeyButton::KeyButton(int number, QWidget *parent)
    : QPushButton(parent)
    , m_number(number)
{
    setObjectName(QStringLiteral("Button%1").arg(number));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    hide();
}

void KeyButton::setCharacter(const QString &character)
{
    // Each layout calls this for each key in use, so an unchanged key must cost nothing.
    if (character == m_character)
        return;
    m_character = character;
    setText(keyCaption(character));
    const QString name = characterName(character);
    setToolTip(name);
    setAccessibleName(name);
}

void KeyButton::keyPressEvent(QKeyEvent *event)
{
    platform::runGuarded([&] {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The key does not know the grid, so it reports the arrow and leaves the move to
            // TMainForm::MoveFocus. Passing it to QPushButton would apply Qt's own focus movement
            // instead.
            emit arrowPressed(this, event->key());
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter presses the key as Space does; holding it down presses it once.
            if (!event->isAutoRepeat())
                animateClick();
            break;
        default:
            QPushButton::keyPressEvent(event);
        }
    });
}

void KeyButton::mousePressEvent(QMouseEvent *event)
{
    drawnLater([&] { QPushButton::mousePressEvent(event); });
}

void KeyButton::mouseReleaseEvent(QMouseEvent *event)
{
    drawnLater([&] { QPushButton::mouseReleaseEvent(event); });
}

void KeyButton::drawnLater(const std::function<void()> &handle)
{
    platform::runGuarded([&] {
        // QAbstractButton draws the key, and waits for the X server to flush it, at the press and
        // again before it reports the click. Drawn through the event loop instead, the release
        // (often waiting already) and the character's output come first: a character typed into
        // another window goes out that much sooner. Enabling updates again schedules the drawing.
        const QPointer<KeyButton> alive(this);
        setUpdatesEnabled(false);
        // Runs on every way out, an exception included, so a key is never left with drawing
        // switched off. The QPointer turns null if handling the click deleted the key.
        const auto enable = qScopeGuard([&] {
            if (alive)
                setUpdatesEnabled(true);
        });
        handle();
    });
}

void KeyButton::paintEvent(QPaintEvent *event)
{
    // The key is painted first so that the ring lies on top of it.
    QPushButton::paintEvent(event);
    platform::runGuarded([&] {
        if (!hasFocus())
            return;
        // The style's own focus mark is faint on a key this size: a ring in the highlight colour.
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        // The pen straddles the outline, so half its width is kept inside the key. The extra 1 is
        // there because drawRect puts the right and bottom edges one pixel beyond the rectangle.
        const int inset = focusRingWidth / 2;
        painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
    });
}

TMainForm::TMainForm(const QString &programDir)
    : FProgramDir(programDir)
{
    setObjectName(QStringLiteral("MainForm"));
    platform::setMainWindow(this);
    setWindowTitle(QStringLiteral("Keyzel95"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    FClient = new QWidget(this);
    FClient->setObjectName(QStringLiteral("Client"));
    FClient->setAutoFillBackground(true);
    QPalette white = FClient->palette();
    white.setColor(QPalette::Window, Qt::white);
    FClient->setPalette(white);
    // This filter sees the client area's paint events, which start the check for a new layout.
    FClient->installEventFilter(this);
    // Spare keys wait hidden for a longer language; screen readers see the keys in use only.
    platform::listShownChildrenOnly(FClient);
    setCentralWidget(FClient);

    // Forty keys are made ahead, and Key() adds more for a longer language. FTools does not exist
    // yet; the keys' handlers use it only once a user acts.
    for (int n = 1; n <= 40; ++n)
        Key(n);

    ModeMenuItem = menuBar()->addMenu(QStringLiteral("&Mode"));
    auto addItem = [](QMenu *menu, const char *name, const QString &caption) {
        QAction *item = menu->addAction(caption);
        item->setObjectName(QLatin1String(name));
        return item;
    };
    SingleChar = addItem(ModeMenuItem, "SingleChar", QStringLiteral("&Single Char"));
    SingleChar->setCheckable(true);
    SingleChar->setChecked(true);
    MultipleChar = addItem(ModeMenuItem, "MultipleChar", QStringLiteral("&Multiple Char"));
    MultipleChar->setCheckable(true);
    DirectPaste = addItem(ModeMenuItem, "DirectPaste", QStringLiteral("&Direct Paste"));
    DirectPaste->setCheckable(true);
    // Starts disabled and hidden; offerDirectPaste() runs each time the Mode menu is about to
    // open.
    DirectPaste->setEnabled(false);
    DirectPaste->setVisible(false);
    Font = addItem(ModeMenuItem, "Font", QStringLiteral("&Font"));
    // PaintKeys enables it once a language is chosen.
    Font->setEnabled(false);
    Options1 = addItem(ModeMenuItem, "Options1", QStringLiteral("&Options ..."));
    FindCharacter = addItem(ModeMenuItem, "FindCharacter", QStringLiteral("Fi&nd Character..."));
    FindCharacter->setShortcut(QKeySequence::Find);
    KeeponTop = addItem(ModeMenuItem, "KeeponTop", QStringLiteral("&Keep on Top"));
    KeeponTop->setCheckable(true);
    KeeponTop->setChecked(true);
    Exit = addItem(ModeMenuItem, "Exit", QStringLiteral("Exit"));

    Language = menuBar()->addAction(QStringLiteral("&Language"));
    Language->setObjectName(QStringLiteral("Language"));

    Help = menuBar()->addMenu(QStringLiteral("&Help"));
    HelpMenuIItem = addItem(Help, "HelpMenuIItem", QStringLiteral("&Help"));
    AboutMenuItem = addItem(Help, "AboutMenuItem", QStringLiteral("&About"));

    connect(SingleChar, &QAction::triggered, this, platform::guarded([this] { SingleCharClick(); }));
    connect(MultipleChar, &QAction::triggered, this, platform::guarded([this] { MultipleCharClick(); }));
    connect(DirectPaste, &QAction::triggered, this, platform::guarded([this] { DirectPasteClick(); }));
    connect(KeeponTop, &QAction::triggered, this, platform::guarded([this] { KeeponTopClick(); }));
    connect(Exit, &QAction::triggered, this, platform::guarded([this] { ExitClick(); }));
    connect(Language, &QAction::triggered, this, platform::guarded([this] { LanguageClick(); }));
    connect(HelpMenuIItem, &QAction::triggered, this, platform::guarded([this] { HelpMenuIItemClick(); }));
    connect(AboutMenuItem, &QAction::triggered, this, platform::guarded([this] { AboutMenuItemClick(); }));
    connect(Options1, &QAction::triggered, this, platform::guarded([this] { Options1Click(); }));
    connect(Font, &QAction::triggered, this, platform::guarded([this] { FontClick(); }));
    connect(ModeMenuItem, &QMenu::aboutToShow, this, platform::guarded([this] { offerDirectPaste(); }));

    FTools = new PaletteTools(*this, recentCharactersFile());
    connect(FindCharacter, &QAction::triggered, this, platform::guarded([this] { FTools->showFind(); }));

    RichEdit1.setText(QStringLiteral("0"));

    // Comes last because it measures the menu bar, which needs its menus by then.
    FormCreate();
}

void TMainForm::FormCreate()
{
    // The window, menu bar included, is 200 pixels square until keys are laid out.
    SetClientSize(200, 200 - menuBar()->sizeHint().height());
    // Kept without a language name, so SetLanguage builds each caption from it instead of adding
    // one name after another.
    FBaseCaption = windowTitle();
    FMode = 0;
    FRichText = false;
    // An empty name means that no language is chosen yet; the layout, the options and the find
    // window all test for it.
    FLanguage.clear();
    FIniFileName = settingsFileToRead(FProgramDir);
    // Joined without a separator, so FProgramDir has to end in one.
    FHelpFileName = FProgramDir + QStringLiteral("Keyzel95.hlp");
    CheckForIniFile();
    placeAtScreenCentre(this);
}

// n counts from 1. Missing keys up to n are created on the way, so asking for key 45 when 40 exist
// makes five.
KeyButton *TMainForm::Key(int n)
{
    while (FKeys.size() < n) {
        auto *key = new KeyButton(FKeys.size() + 1, FClient);
        // Replaces the policy set by the constructor: while direct paste is active, a click on a
        // key must not take the keyboard focus.
        key->setFocusPolicy(directPasteActive() ? Qt::NoFocus : Qt::StrongFocus);
        connect(key, &QPushButton::clicked, this, platform::guarded([this, key] { Button1Click(key); }));
        connect(key, &KeyButton::arrowPressed, this,
                platform::guarded([this](KeyButton *from, int qtKey) { MoveFocus(from, qtKey); }));
        key->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(key, &QWidget::customContextMenuRequested, this,
                platform::guarded([this, key](const QPoint &pos) { FTools->showKeyMenu(key, key->mapToGlobal(pos)); }));
        FKeys.append(key);
    }
    return FKeys.at(n - 1);
}

// Only records the outcome: after the message the window still opens, and LanguageClick skips
// reading the language list while FIniFound is 0.
void TMainForm::CheckForIniFile()
{
    FIniFound = 1;
    if (QFileInfo::exists(FIniFileName))
        return;
    platform::informationBox(QStringLiteral("Cannot find file Keyzel95.ini\rCannot continue"));
    FIniFound = 0;
}

void TMainForm::LanguageClick()
{
    // Looked up again at each use, since FontClick may have pointed the name at the file it
    // writes.
    FIniFileName = settingsFileToRead(FProgramDir);
    if (FIniFound == 1)
        FLanguages = GetLanguages();
    LanguageDlg->ConvertCSVtoStrings(FLanguages);
    FTools->offerRecent(*LanguageDlg->ListBox1);
    LanguageDlg->exec();
    // Runs whether or not a language was picked. All keys are hidden, and the queued layout shows
    // those the current language needs, so surplus keys of a longer one stay hidden.
    RemoveButtons();
}

QString TMainForm::GetLanguages() const
{
    return platform::IniFile(FIniFileName).readString(SettingsSection, QStringLiteral("Languages"), QStringLiteral("not found"));
}

// The caption change also has an effect outside this window: the find window listens for it to
// refresh its add button.
void TMainForm::SetLanguage(const QString &name)
{
    FLanguage = name;
    setWindowTitle(FBaseCaption + QStringLiteral(" - ") + name);
}

void TMainForm::GetLanguageData(const QString &name, const std::optional<QString> &record)
{
    // A record passed in has no entry in the settings file, so FontClick later skips the offer to
    // save a font for it.
    FRecentShown = record.has_value();
    {
        const platform::IniFile ini(FIniFileName);
        FLanguageRecord = record ? *record : ini.readString(SettingsSection, name, QStringLiteral("not found"));
        // Read afresh for each language because ChangeKeySize only ever enlarges; otherwise one
        // language's large font would leave big keys for the next.
        FKeySize = ini.readInteger(SettingsSection, QStringLiteral("KeySize"), 45);
        FPasteFormat = ini.readString(SettingsSection, QStringLiteral("PasteFormat"), QStringLiteral("richText"));
        FRichText = FPasteFormat == QStringLiteral("richText");
    }
    // The items are characters, columns, font name and font size. Missing or empty ones take
    // defaults: items "abc", "" and "Arial" give 5 columns and size 8.
    const QStringList items = platform::splitCommaText(FLanguageRecord);
    FKeyChars = ListItem(items, 0);
    FColumns = items.size() >= 2 && !items[1].isEmpty() ? StrToInt(items[1]) : 5;
    FFontName = items.size() >= 3 && !items[2].isEmpty() ? items[2] : QStringLiteral("Arial");
    FFontSize = items.size() >= 4 && !items[3].isEmpty() ? StrToInt(items[3]) : 8;
    // Adds a tenth in whole numbers, and ChangeKeySize adds 20. Size 8 gives 8 + 0 + 20 = 28, so a
    // saved key size of 45 stays; size 30 gives 30 + 3 + 20 = 53, which replaces it.
    ChangeKeySize(CheckedAdd(FFontSize, CheckedMul(FFontSize, 10) / 100));
    PaintKeys();
}

void TMainForm::PaintKeys()
{
    if (FLanguage.isEmpty())
        return;
    if (!Font->isEnabled())
        Font->setEnabled(true);
    // Splits by grapheme, so a letter with its combining marks shares one key.
    const QStringList characters = platform::splitGraphemes(FKeyChars);
    const KeyGrid grid = layoutKeys(characters.size(), FColumns, FKeySize);
    // Bounded by the keys placed, not by the characters, because after an overflow the grid holds
    // fewer.
    for (int k = 0; k < grid.keys.size(); ++k)
        CreateNewButton(Key(k + 1), characters.at(k), grid.keys[k].x(), grid.keys[k].y());
    // A side that an overflow left uncomputed keeps its present size.
    SetClientSize(grid.clientWidth.value_or(FClient->width()), grid.clientHeight.value_or(FClient->height()));
    // Every paint lays the keys out again; an overflow is reported once for the state that causes
    // it, not at every repaint (closing the error box alone repaints the window).
    const auto state = std::make_tuple(FKeyChars, FColumns, FKeySize);
    if (!grid.overflow) {
        // Forgotten after a good layout, so the same overflow is reported again if it comes back
        // later.
        FReportedOverflow.reset();
    } else if (FReportedOverflow != state) {
        // Stored before the throw, or the next layout would report it once more. The keys already
        // placed stay in use.
        FReportedOverflow = state;
        throw platform::Error(QStringLiteral("Integer overflow"));
    }
}

namespace {

// Shared by CreateNewButton and KeysFollowState, so both limit in the same way. If they differed,
// the check would never find the keys in place and each paint would queue another layout.
QRect keyRect(int left, int top, int keySize)
{
    return QRect(clampPosition(left), clampPosition(top), clampKeySide(keySize), clampKeySide(keySize));
}

} // namespace

QFont keyFont(const QString &fontName, int fontSize)
{
    // One family, whatever the name holds: QFont(name) would read a comma as a list.
    QFont font(QStringList{fontName});
    font.setPointSize(keyFontPointSize(fontSize));
    return font;
}

namespace {

// Compares just what keyFont() sets, since a widget's font also carries attributes taken from its
// parents.
bool fontMatches(const QFont &font, const QFont &target)
{
    return font.family() == target.family() && font.pointSize() == target.pointSize();
}

} // namespace

// Touches only what differs: moving, showing or changing the font of a key repaints, and a repaint
// brings the layout check round again.
void TMainForm::CreateNewButton(KeyButton *key, const QString &character, int left, int top)
{
    key->setCharacter(character);
    const QRect rect = keyRect(left, top, FKeySize);
    if (key->geometry() != rect)
        key->setGeometry(rect);
    // Asks about the key's own state within the client area, so it also works while the main
    // window is hidden.
    if (!key->isVisibleTo(FClient))
        key->show();
    const QFont font = keyFont(FFontName, FFontSize);
    if (!fontMatches(key->font(), font))
        key->setFont(font);
}

// Repeats the calculation of PaintKeys without changing a widget, so a change to the layout there
// has to be made here too. With no language chosen there is nothing to follow.
bool TMainForm::KeysFollowState() const
{
    if (FLanguage.isEmpty())
        return true;
    const QStringList characters = platform::splitGraphemes(FKeyChars);
    const KeyGrid grid = layoutKeys(characters.size(), FColumns, FKeySize);
    // Needed before the loop, which indexes FKeys and would run past its end.
    if (grid.keys.size() > FKeys.size())
        return false;
    const QFont font = keyFont(FFontName, FFontSize);
    for (int k = 0; k < grid.keys.size(); ++k) {
        const KeyButton *key = FKeys.at(k);
        if (key->character() != characters.at(k) || key->geometry() != keyRect(grid.keys[k].x(), grid.keys[k].y(), FKeySize)
            || !key->isVisibleTo(FClient) || !fontMatches(key->font(), font))
            return false;
    }
    return FClient->size()
        == ClientSizeFor(grid.clientWidth.value_or(FClient->width()), grid.clientHeight.value_or(FClient->height()));
}

void TMainForm::RemoveButtons()
{
    for (KeyButton *key : std::as_const(FKeys))
        key->hide();
    // Hiding keys repaints the window, which lays out the keys of the current language again;
    // ask for that even when no key was showing or the client area is empty.
    QueueLayout();
}

// Grows the keys and never shrinks them: from 45, a value of 33 gives 53, and a later value of 10
// leaves it at 53.
void TMainForm::ChangeKeySize(int value)
{
    FKeySize = IntMax(FKeySize, CheckedAdd(value, 20));
}

// The height leaves room for the menu bar, so client area and bar together stay within
// maxWindowSide: with a bar of 22 pixels the client area gets at most 8170.
QSize TMainForm::ClientSizeFor(int width, int height) const
{
    return QSize(qMax(clampWindowSide(width), narrowestClientWidth()), qMin(clampWindowSide(height), maxWindowSide - menuBar()->sizeHint().height()));
}

void TMainForm::SetClientSize(int width, int height)
{
    const int menuHeight = menuBar()->sizeHint().height();
    const QSize clientSize = ClientSizeFor(width, height);
    // Without this test each layout would also run keepOnScreen and could move a window whose size
    // had not changed.
    if (FClient->size() == clientSize && size() == QSize(clientSize.width(), clientSize.height() + menuHeight))
        return;
    FClient->setFixedSize(clientSize);
    setFixedSize(clientSize.width(), clientSize.height() + menuHeight);
    platform::keepOnScreen(this);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // Hiding keys or exposing the window repaints it; the layout catches up with the state right
    // after the paint rather than inside it, so painting never moves or resizes anything.
    if (watched == FClient && event->type() == QEvent::Paint)
        platform::runGuarded([this] { QueueLayout(); });
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::QueueLayout()
{
    // The flag folds many paints into one layout. The state check ends the cycle: the layout
    // repaints, that paint finds the keys in place, and nothing more is queued.
    if (FLayoutQueued || KeysFollowState())
        return;
    FLayoutQueued = true;
    QMetaObject::invokeMethod(this, platform::guarded([this] {
        // Cleared before PaintKeys, which may throw: a flag left set would block all later
        // layouts.
        FLayoutQueued = false;
        PaintKeys();
    }), Qt::QueuedConnection);
}

void TMainForm::MoveFocus(KeyButton *from, int qtKey)
{
    static const QHash<int, KeyStep> steps = {
        {Qt::Key_Left, KeyStep::Left},
        {Qt::Key_Right, KeyStep::Right},
        {Qt::Key_Up, KeyStep::Up},
        {Qt::Key_Down, KeyStep::Down},
    };
    // Leaves out spare keys, which are hidden and must not get the focus.
    const int count = qMin<int>(platform::graphemeCount(FKeyChars), FKeys.size());
    // Key numbers count from 1 and grid indexes from 0. At the edge the same index comes back and
    // the focus stays. KeyButton sends only the four arrows; any other key would read as Left.
    const int next = neighbourKey(from->number() - 1, count, FColumns, steps.value(qtKey));
    FKeys.at(next)->setFocus(Qt::OtherFocusReason);
}

void TMainForm::Button1Click(KeyButton *key)
{
    OutputCharacter(key->character());
}

// The palette keys and the find window both come through here. Direct paste is tested first, so it
// takes precedence over the clipboard routes.
void TMainForm::OutputCharacter(const QString &ch)
{
    if (directPasteActive()) {
        platform::typeText(ch, FKeyChars);
    } else if (FMode == 1) {
        if (FRichText) {
            // The collected text builds up in RichEdit1, and the whole of it is copied again after
            // each character.
            RichEdit1.setText(RichEdit1.text() + ch);
            RichCopy();
        } else {
            // Plain text has no store of its own: the character is added to whatever text the
            // clipboard holds at that moment, including text copied by another program.
            platform::setClipboardText(platform::clipboardText() + ch);
        }
    } else {
        if (FRichText) {
            RichEdit1.clear();
            RichEdit1.setText(ch);
            RichCopy();
        } else {
            // Putting text on the clipboard replaces all it held: no separate emptying.
            platform::setClipboardText(ch);
        }
    }
    // Comes after the output, so a character whose output threw is not reported.
    FTools->characterOutput(ch);
}

void TMainForm::RichCopy()
{
    RichEdit1.selectAll();
    RichEdit1.setSelLength(RichEdit1.selLength() - 1);
    // The font is set before the copy, so the clipboard gets the text in the language's font.
    RichEdit1.setFont(FFontName, FFontSize);
    RichEdit1.copyToClipboard();
}

void TMainForm::SingleCharClick()
{
    // The three items form no exclusive group and Qt toggles the clicked one by itself, so each
    // state is set by hand; otherwise choosing the current mode again would uncheck it.
    SingleChar->setChecked(true);
    MultipleChar->setChecked(false);
    DirectPaste->setChecked(false);
    FMode = 0;
    followMode();
    platform::clearClipboard();
}

void TMainForm::MultipleCharClick()
{
    SingleChar->setChecked(false);
    MultipleChar->setChecked(true);
    DirectPaste->setChecked(false);
    FMode = 1;
    followMode();
    // Both places where characters collect are emptied, the clipboard for plain text and RichEdit1
    // for rich text, so collecting starts from nothing.
    platform::clearClipboard();
    RichEdit1.clear();
}

void TMainForm::DirectPasteClick()
{
    SingleChar->setChecked(false);
    MultipleChar->setChecked(false);
    DirectPaste->setChecked(true);
    // OutputCharacter asks directPasteActive() rather than testing for 2; when that is false, mode
    // 2 takes the single-character route.
    FMode = 2;
    followMode();
    platform::clearClipboard();
}

void TMainForm::Options1Click()
{
    FIniFileName = settingsFileToRead(FProgramDir);
    {
        const platform::IniFile ini(FIniFileName);
        // With a language chosen the dialog shows the key size in use, which the language's font
        // may have made larger than the saved one.
        if (FLanguage.isEmpty())
            FKeySize = ini.readInteger(SettingsSection, QStringLiteral("KeySize"), 45);
        FPasteFormat = ini.readString(SettingsSection, QStringLiteral("PasteFormat"), QStringLiteral("richText"));
        FRichText = FPasteFormat == QStringLiteral("richText");
    }
    if (FRichText)
        OptionsForm->RichTextRadioButton->setChecked(true);
    else
        OptionsForm->PlainTextRadioButton->setChecked(true);
    // Filled in at each opening, so the dialog starts from the values in use and not from what was
    // left in it last time.
    OptionsForm->SpinEdit1->setValue(FKeySize);
    OptionsForm->exec();
}

void TMainForm::FontClick()
{
    // Made at the first use and kept; the form owns it.
    if (!FontDialog1) {
        FontDialog1 = new platform::FontDialog(this);
        FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
    }
    FontDialog1->setFontName(FFontName);
    FontDialog1->setFontSize(FFontSize);
    // Confirmed or not, the rest runs: after a cancel the dialog still holds the font in use.
    FontDialog1->execute();
    FFontName = FontDialog1->fontName();
    FFontSize = FontDialog1->fontSize();
    // The sign is dropped because only the magnitude matters for the key: -16 asks for a side of
    // 16 + 20 = 36. A smaller font leaves the keys as large as they were.
    ChangeKeySize(std::abs(FontDialog1->fontHeight()));
    PaintKeys();
    if (FRecentShown)
        return; // no record to keep the font in
    // Such a record would replace the language list or a preference, or cannot be a key of the
    // settings file at all: say so instead of offering to save it.
    if (!canHoldFontRecord(FLanguage)) {
        platform::informationBox(QStringLiteral("Cannot save a font for a language named ") + FLanguage);
        return;
    }
    // After a no the new font stays on the keys but is not stored, so loading the language again
    // brings back the saved one.
    if (!platform::confirmBox(QStringLiteral("Would you like this to be the default font for this language?")))
        return;
    FIniFileName = settingsFileToWrite(FProgramDir);
    // The whole record is written, so the characters and columns in use go back together with the
    // font.
    platform::IniFile(FIniFileName)
        .writeString(SettingsSection, FLanguage, languageRecordText(FKeyChars, FColumns, FFontName, FFontSize));
}

void TMainForm::KeeponTopClick()
{
    // Read from the window, not from the menu item, whose check mark Qt has already toggled by the
    // time this runs.
    const bool onTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    platform::changeWindowFlag(this, Qt::WindowStaysOnTopHint, !onTop);
    KeeponTop->setChecked(!onTop);
}

void TMainForm::HelpMenuIItemClick()
{
    if (!QFileInfo::exists(FHelpFileName)) {
        platform::informationBox(QStringLiteral("Cannot find file Keyzel95.hlp"));
        return;
    }
    // The viewer is created only once a help file has been found, then kept for later calls.
    if (!FHelpViewer)
        FHelpViewer = new platform::HelpViewer(this);
    FHelpViewer->showFile(FHelpFileName);
}

void TMainForm::AboutMenuItemClick()
{
    // About has to be set by then, as the pointer starts out null; closing the window relies on it
    // too.
    About->exec();
}

void TMainForm::ExitClick()
{
    close();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    platform::runGuarded([this] { FormClose(); });
    // Outside the guarded call, so a failure handled there does not keep the window open.
    event->accept();
}

void TMainForm::FormClose()
{
    // Blocks until the box is dismissed; only then does the main window go on closing.
    About->exec();
}
