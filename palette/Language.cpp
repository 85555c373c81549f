#include "Language.h"

#include "CommaText.h"
#include "Guarded.h"
#include "Keyzel.h"
#include "PaletteTools.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>

TLanguageDlg *LanguageDlg = nullptr;

TLanguageDlg::TLanguageDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("LanguageDlg"));
    setWindowTitle(QStringLiteral("Keyzel Language Selection"));
    setFixedSize(384, 250);
    QFont dialogFont = font();
    dialogFont.setPixelSize(13);
    setFont(dialogFont);

    auto *bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(8, 8, 281, 233);

    auto *title = new QLabel(QStringLiteral("Select the required language"), this);
    title->setObjectName(QStringLiteral("StaticText1"));
    QFont titleFont = dialogFont;
    titleFont.setPixelSize(16);
    title->setFont(titleFont);
    title->setGeometry(24, 16, 249, 24);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setGeometry(24, 48, 249, 149);
    ListBox1->installEventFilter(this);
    // The title names the list; Qt's list views take no name from a label, so it is given too.
    title->setBuddy(ListBox1);
    ListBox1->setAccessibleName(title->text());

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    OKBtn->setGeometry(300, 8, 75, 25);

    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(300, 38, 75, 25);

    // The OK button closes the dialog even when choosing the language fails; a double-click
    // in the list closes it only when the choice succeeds.
    connect(OKBtn, &QPushButton::clicked, this, platform::guarded([this] {
        const auto closeDialog = qScopeGuard([this] { done(Accepted); });
        OKBtnClick();
    }));
    NewLanguageBtn = new QPushButton(QStringLiteral("New language..."), this);
    NewLanguageBtn->setObjectName(QStringLiteral("NewLanguageBtn"));
    NewLanguageBtn->setAutoDefault(false);
    NewLanguageBtn->setGeometry(24, 205, NewLanguageBtn->sizeHint().width(), 25);
    connect(NewLanguageBtn, &QPushButton::clicked, this, platform::guarded([this] { MainForm->FTools->newLanguage(*this); }));

    connect(ListBox1, &QListWidget::itemDoubleClicked, this, platform::guarded([this] { OKBtnClick(); }));
    connect(CancelBtn, &QPushButton::clicked, this, platform::guarded([this] { CancelBtnClick(); }));

    placeAtScreenCentre(this);
}

void TLanguageDlg::ConvertCSVtoStrings(const QString &text)
{
    ListBox1->clear();
    ListBox1->addItems(platform::splitCommaText(text));
    // The view keeps its old scroll offset through a refill.
    ListBox1->scrollToTop();
}

bool TLanguageDlg::eventFilter(QObject *watched, QEvent *event)
{
    // With nothing selected the focus rests on the first entry without selecting it; a key that
    // moves through the list selects that first entry, as in any list box, instead of moving on.
    bool handled = false;
    platform::runGuarded([&] {
        if (watched != ListBox1 || event->type() != QEvent::KeyPress || ListBox1->count() == 0
            || !ListBox1->selectedItems().isEmpty())
            return;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_Home:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            ListBox1->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
            handled = true;
            break;
        default:
            break;
        }
    });
    return handled || QDialog::eventFilter(watched, event);
}

void TLanguageDlg::OKBtnClick()
{
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    if (selected.isEmpty())
        return;
    if (PaletteTools::isRecentEntry(selected.front())) {
        MainForm->FTools->chooseRecent();
        done(Accepted);
        return;
    }
    const QString name = selected.front()->text();
    MainForm->SetLanguage(name);
    MainForm->GetLanguageData(name);
    done(Accepted);
}

void TLanguageDlg::CancelBtnClick()
{
    done(Rejected);
}
