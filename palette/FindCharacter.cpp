/*
 * Runs a live search for characters and puts out the chosen one or adds it to the palette. Each
 * edit of the search field calls search(), which asks the shared index for matches, replaces the
 * model's rows and makes the first one current; the delegate paints rows from that same model with
 * the palette's key font. A click or Enter ends in output(), which hands the character to the main
 * form, while the button and the context menu go to PaletteTools. The button depends on both the
 * current row and the edited language, so changes of row, caption and activation refresh it.
 */
#include "FindCharacter.h"

#include "CharNames.h"
#include "CharacterIndex.h"
#include "Guarded.h"
#include "Keyzel.h"
#include "PaletteTools.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWindow>

#include <unicode/uchar.h>

namespace {

// Rows show keys no smaller than this, nor larger, whatever the palette's key size.
constexpr int minKeySide = 32;
constexpr int maxKeySide = 96;
// With this margin above and below the key, rows are 36 to 100 pixels high.
constexpr int rowMargin = 2;

// A code point above U+FFFF becomes a surrogate pair, so the result may hold two QChars: callers
// pass it on as a string, never as one QChar.
QString characterOf(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// A correction of a character's name, which ICU keeps as its alias ("LATIN CAPITAL LETTER GHA").
QString nameAlias(char32_t c)
{
    char alias[256];
    UErrorCode error = U_ZERO_ERROR;
    // A character without an alias gives length 0 and no error, so callers test for an empty
    // string. An alias too long for the buffer sets an error and also comes back empty.
    const int32_t length = u_charName(UChar32(c), U_CHAR_NAME_ALIAS, alias, sizeof alias, &error);
    return U_SUCCESS(error) ? QString::fromLatin1(alias, length) : QString();
}

} // namespace

// The characters found, one row each.
class FoundCharacters : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // The reference shows the model's current list; the next setCharacters() changes what it
    // refers to.
    const std::vector<char32_t> &characters() const { return m_characters; }

    void setCharacters(std::vector<char32_t> characters)
    {
        // The reset makes the view drop its current row along with the old ones, which is why
        // search() picks a row again afterwards.
        beginResetModel();
        m_characters = std::move(characters);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Rows have no children: a valid parent must report 0, or the model would look like a
        // tree.
        return parent.isValid() ? 0 : int(m_characters.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Stays an invalid QVariant for a bad index or a role not handled below, which views take
        // as no data.
        QVariant value;
        platform::runGuarded([&] {
            if (!index.isValid() || index.row() >= rowCount())
                return;
            const char32_t c = m_characters[std::size_t(index.row())];
            if (role == Qt::DisplayRole)
                value = unicodeName(c);
            else if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
                value = characterName(characterOf(c));
        });
        return value;
    }

private:
    std::vector<char32_t> m_characters;
};

namespace {

// Draws a found character as a palette key, in the key font, with its name and code point.
class FoundCharacterDelegate : public QStyledItemDelegate
{
public:
    // Keeps references, so every paint reads the font and the results as they are then, and
    // updating the viewport is enough to show a new font.
    FoundCharacterDelegate(const TMainForm &form, const FoundCharacters &found, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_form(form)
        , m_found(found)
    {
    }

    // 45 stands in until a language is chosen. A palette key size of 28 gives 32 here, and 120
    // gives 96.
    int keySide() const { return qBound(minKeySide, m_form.FLanguage.isEmpty() ? 45 : m_form.FKeySize, maxKeySide); }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), keySide() + 2 * rowMargin);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        platform::runGuarded([&] { paintRow(painter, option, index); });
    }

private:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        row.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // The style draws the row's background and selection only; the key and both text lines are
        // painted over it below.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, widget);

        // The row number is looked up in m_found directly, so the view must show that same model,
        // as the dialog's constructor arranges.
        const char32_t c = m_found.characters()[std::size_t(index.row())];
        const int side = keySide();
        QStyleOptionButton key;
        key.rect = QRect(option.rect.left() + rowMargin, option.rect.top() + rowMargin, side, side);
        key.state = QStyle::State_Enabled | QStyle::State_Raised;
        key.text = keyCaption(characterOf(c));
        // The palette keeps no font before a language is chosen: the record's defaults stand in.
        const QFont font = m_form.FLanguage.isEmpty() ? keyFont(QStringLiteral("Arial"), 8)
                                                      : keyFont(m_form.FFontName, m_form.FFontSize);
        key.fontMetrics = QFontMetrics(font);
        // Saved and restored around the key so that its font does not carry over to the name and
        // code lines.
        painter->save();
        painter->setFont(font);
        style->drawControl(QStyle::CE_PushButton, &key, painter, widget);
        painter->restore();

        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QPalette::ColorRole textRole = selected ? QPalette::HighlightedText : QPalette::Text;
        // The text starts 8 pixels past the key: with a side of 45 the key covers offsets 2 to 46
        // and the text begins at 45 + 6 + 4 = 55.
        QRect text = option.rect.adjusted(side + 3 * rowMargin + 4, rowMargin, -rowMargin, -rowMargin);
        const int lineHeight = option.fontMetrics.height();
        // The two lines meet at the middle of the row. In a 49 pixel row at the top of the list
        // the middle is 24, so with 14 pixel lines the name takes 10 to 23 and the code 24 to 37.
        const QRect nameLine(text.left(), text.center().y() - lineHeight, text.width(), lineHeight);
        const QRect codeLine(text.left(), text.center().y(), text.width(), lineHeight);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Active, textRole));
        painter->drawText(nameLine, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(unicodeName(c), Qt::ElideRight, nameLine.width()));
        QString code = codePointText(c);
        if (const QString alias = nameAlias(c); !alias.isEmpty())
            code += QStringLiteral("   also ") + alias;
        // The code line is muted, except on a selected row, where it needs the colour meant for
        // the highlight behind it.
        painter->setPen(option.palette.color(QPalette::Active, selected ? textRole : QPalette::PlaceholderText));
        painter->drawText(codeLine, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(code, Qt::ElideRight, codeLine.width()));
        painter->restore();
    }

    const TMainForm &m_form;
    const FoundCharacters &m_found;
};

} // namespace

// The form is the parent, so it owns this window. m_found is made in the initialiser list because
// the view and its delegate both need it in the body.
FindCharacterDialog::FindCharacterDialog(TMainForm &form, PaletteTools &tools)
    : QDialog(&form)
    , m_form(form)
    , m_tools(tools)
    , m_found(new FoundCharacters(this))
{
    setObjectName(QStringLiteral("FindCharacter"));
    setWindowTitle(QStringLiteral("Find Character"));
    setModal(false);
    resize(420, 460);

    SearchEdit = new QLineEdit(this);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setPlaceholderText(QStringLiteral("Name, code point (U+20AC) or the character"));
    SearchEdit->setClearButtonEnabled(true);
    SearchEdit->setAccessibleName(QStringLiteral("Find"));
    // The filter sees Enter and the arrow keys before the line edit does.
    SearchEdit->installEventFilter(this);

    ResultList = new QListView(this);
    ResultList->setObjectName(QStringLiteral("ResultList"));
    ResultList->setModel(m_found);
    ResultList->setItemDelegate(new FoundCharacterDelegate(form, *m_found, ResultList));
    // Holds because sizeHint() gives each row the same height; the view then measures one row
    // instead of up to 500.
    ResultList->setUniformItemSizes(true);
    ResultList->setSelectionMode(QAbstractItemView::SingleSelection);
    ResultList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultList->setCursor(Qt::PointingHandCursor);
    ResultList->setContextMenuPolicy(Qt::CustomContextMenu);
    ResultList->setAccessibleName(QStringLiteral("Characters found"));
    ResultList->installEventFilter(this);

    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));

    AddButton = new QPushButton(this);
    AddButton->setObjectName(QStringLiteral("AddButton"));
    // Otherwise QDialog could take this for its default button, and Enter would add a character
    // instead of putting it out.
    AddButton->setAutoDefault(false);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(StatusLabel, 1);
    bottom->addWidget(AddButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SearchEdit);
    layout->addWidget(ResultList, 1);
    layout->addLayout(bottom);

    connect(SearchEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { platform::runGuarded([&] { search(text); }); });
    connect(ResultList, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        platform::runGuarded([&] { output(characterOf(m_found->characters()[std::size_t(index.row())])); });
    });
    connect(ResultList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { platform::runGuarded([&] { showResultMenu(pos); }); });
    connect(AddButton, &QPushButton::clicked, this,
            platform::guarded([this] { m_tools.addToLanguage(currentCharacter()); }));
    // Must come after setModel(), which gives the view a new selection model; a connection to the
    // earlier one would never fire.
    connect(ResultList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            platform::guarded([this] { updateAddButton(); }));
    // The caption names the language; whether it takes characters is known once the choice is
    // through, which may still be running when the caption changes.
    connect(&form, &QWidget::windowTitleChanged, this, platform::guarded([this] {
        QMetaObject::invokeMethod(this, [this] {
            platform::runGuarded([this] {
                updateAddButton();
                ResultList->viewport()->update();
            });
        }, Qt::QueuedConnection);
    }));
    // The palette makes its window anew when "Keep on Top" changes; this one stays above the new one.
    form.installEventFilter(this);
    // The empty query sets the first state of the status line and the add button without building
    // the index.
    search(QString());
}

// Only the first showing places the window; later ones leave it where the user moved it. The old
// query is selected, so typing replaces it.
void FindCharacterDialog::showAndFocus()
{
    if (!m_placed) {
        placeBesidePalette();
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
    SearchEdit->setFocus(Qt::OtherFocusReason);
    SearchEdit->selectAll();
}

void FindCharacterDialog::placeBesidePalette()
{
    const QScreen *screen = m_form.screen() ? m_form.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect palette = m_form.frameGeometry();
    // Takes the larger of frame and plain size, as the frame may not be known before the window is
    // first shown.
    const QSize size = frameGeometry().size().expandedTo(this->size());
    // Left of the palette, which grows to the right as languages change; right of it where the
    // screen has no room on the left.
    QPoint place(palette.left() - 8 - size.width(), palette.top());
    // For a palette spanning 100 to 299 and a window 420 wide, 100 - 8 - 420 = -328 lies off a
    // screen that starts at 0, so the window goes to 299 + 8 = 307.
    if (place.x() < available.left())
        place.setX(palette.right() + 8);
    // On a screen smaller than the window the upper bound would fall below the lower one, which
    // qBound does not allow; qMax prevents that, and the left and top edges then stay visible.
    place.setX(qBound(available.left(), place.x(), qMax(available.left(), available.right() - size.width())));
    place.setY(qBound(available.top(), place.y(), qMax(available.top(), available.bottom() - size.height())));
    move(place);
}

const std::vector<char32_t> &FindCharacterDialog::results() const
{
    return m_found->characters();
}

// Empty means no current row: output() ignores it and updateAddButton() disables the button.
QString FindCharacterDialog::currentCharacter() const
{
    const QModelIndex current = ResultList->currentIndex();
    if (!current.isValid())
        return {};
    return characterOf(m_found->characters()[std::size_t(current.row())]);
}

void FindCharacterDialog::search(const QString &query)
{
    // The index is made at the first search that needs it, not when the window is made.
    CharacterIndex::Matches matches;
    if (!query.trimmed().isEmpty())
        matches = CharacterIndex::shared().search(query, maxListed);
    // Only the list is moved out of matches; total is still needed for the status text below.
    m_found->setCharacters(std::move(matches.best));
    // Making the best match current lets Enter in the search field put it out at once.
    if (m_found->rowCount() > 0)
        ResultList->setCurrentIndex(m_found->index(0));
    if (query.trimmed().isEmpty())
        StatusLabel->clear();
    else if (matches.total == 0)
        StatusLabel->setText(QStringLiteral("No character found"));
    else if (matches.total == 1)
        StatusLabel->setText(QStringLiteral("1 character"));
    else if (matches.total <= maxListed)
        StatusLabel->setText(QStringLiteral("%L1 characters").arg(matches.total));
    else
        StatusLabel->setText(QStringLiteral("The best %L1 of %L2 characters").arg(maxListed).arg(matches.total));
    // A model reset drops the current row without a currentChanged signal, so after an empty
    // result nothing else would disable the button.
    updateAddButton();
}

// Takes the same way as a click on a palette key, so the current mode decides where the character
// goes.
void FindCharacterDialog::output(const QString &character)
{
    if (!character.isEmpty())
        m_form.OutputCharacter(character);
}

void FindCharacterDialog::updateAddButton()
{
    const QString language = m_tools.editedLanguage();
    // A copy, since replace() changes it in place. Buttons read a single & as a shortcut mark, so
    // "A&B" is set as "A&&B" and shows as "A&B".
    QString name = language;
    AddButton->setText(language.isEmpty() ? QStringLiteral("Add to palette")
                                          : QStringLiteral("Add to ") + name.replace(QLatin1Char('&'), QStringLiteral("&&")));
    AddButton->setEnabled(!language.isEmpty() && !currentCharacter().isEmpty());
}

void FindCharacterDialog::showResultMenu(const QPoint &pos)
{
    const QModelIndex index = ResultList->indexAt(pos);
    if (!index.isValid())
        return;
    // Making the row current first refreshes AddButton through currentChanged, so the text and
    // enabled state copied below belong to the clicked row.
    ResultList->setCurrentIndex(index);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ResultMenu"));
    // popup() returns at once, so the menu lives on the heap and deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *add = menu->addAction(AddButton->text());
    add->setObjectName(QStringLiteral("AddToLanguage"));
    add->setEnabled(AddButton->isEnabled());
    // Captured by value, so the action adds the character the menu was opened on even if the list
    // changes meanwhile.
    const QString character = currentCharacter();
    connect(add, &QAction::triggered, this, platform::guarded([this, character] { m_tools.addToLanguage(character); }));
    menu->popup(ResultList->viewport()->mapToGlobal(pos));
}

bool FindCharacterDialog::eventFilter(QObject *watched, QEvent *event)
{
    bool handled = false;
    platform::runGuarded([&] {
        if (watched == &m_form) {
            // The window system learns whose transient a window is when it is shown: shown again
            // once the palette's new window is there, this one stays above it.
            if (event->type() == QEvent::WinIdChange && isVisible()) {
                // Queued, so it runs after the palette has finished changing windows. Either
                // window may be hidden by then, hence the second check, and the geometry is put
                // back because hiding and showing may let the window manager move the window.
                QMetaObject::invokeMethod(this, [this] {
                    platform::runGuarded([this] {
                        if (!isVisible() || !m_form.isVisible())
                            return;
                        const QRect place = geometry();
                        hide();
                        setGeometry(place);
                        show();
                    });
                }, Qt::QueuedConnection);
            }
            // The palette's events are only observed, never consumed.
            return;
        }
        if (event->type() != QEvent::KeyPress)
            return;
        const auto *press = static_cast<QKeyEvent *>(event);
        switch (press->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter is consumed even with nothing listed, so it does not travel on to the dialog.
            output(currentCharacter());
            handled = true;
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The search field passes the moves through the list to the list.
            if (watched == SearchEdit) {
                // The copy passes through this filter again with the list as the watched object,
                // fails the test above and reaches the list's own handling, so there is no loop.
                // The focus stays in the search field.
                QKeyEvent copy(press->type(), press->key(), press->modifiers(), press->text());
                QCoreApplication::sendEvent(ResultList, &copy);
                handled = true;
            }
            break;
        default:
            break;
        }
    });
    return handled || QDialog::eventFilter(watched, event);
}

void FindCharacterDialog::changeEvent(QEvent *event)
{
    platform::runGuarded([&] {
        // The key font may have changed while another window was active.
        if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
            // The edited language is read again as well, not just the font.
            updateAddButton();
            ResultList->viewport()->update();
        }
    });
    QDialog::changeEvent(event);
}
