/*
 * Builds a fixed-size box of absolutely placed labels, a link and one button, and shows it modally
 * from inside its own constructor. The children are made first; FormCreate then writes the build
 * number and enters the modal loop, so the constructor returns only after the box has been closed.
 * Clicks on the link arrive through the event filter, because a QLabel has no clicked signal. A
 * palette change recolours the link.
 */
#include "DAbout.h"

#include "Contrast.h"
#include "Guarded.h"
#include "Keyzel.h"
#include "ShellOpen.h"
#include "VersInfo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

TAbout *About = nullptr;

TAbout::TAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("Keyzel95 About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(192, 287);
    QFont dialogFont = font();
    dialogFont.setPixelSize(11);
    setFont(dialogFont);

    // Each label is sized to its text and owned by the box, which deletes it as a child.
    auto addText = [this](const char *name, const QString &text, int left, int top) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        label->move(left, top);
        label->adjustSize();
        return label;
    };

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(80, 8, 41, 41);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->setPixmap(windowIcon().pixmap(32, 32));

    StaticText1 = addText("StaticText1", QStringLiteral("Keyzel V2.0"), 24, 56);
    Label3 = addText("Label3", QStringLiteral("Build x.x.x.x"), 104, 56);
    StaticText2 = addText("StaticText2", QStringLiteral("\u00A9 1997 Quorvane Systems"), 34, 72);
    StaticText5 = addText("StaticText5", QStringLiteral("Tamsin Ovell"), 66, 119);
    StaticText6 = addText("StaticText6", QStringLiteral("Quorvane Systems Ltd"), 36, 136);
    StaticText7 = addText("StaticText7", QStringLiteral("Unit 4, Larkspur Mews"), 34, 152);
    StaticText8 = addText("StaticText8", QStringLiteral("Fallowfield Lane, Oxley"), 38, 168);
    StaticText9 = addText("StaticText9", QStringLiteral("ZZ99 4QV, England"), 47, 184);
    Label4 = addText("Label4", QStringLiteral("www.qsl.example.com"), 34, 200);
    StaticText10 = addText("StaticText10", QStringLiteral("email: info@qsl.example.com"), 26, 219);

    ShowLinkReadably();
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->installEventFilter(this);

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(59, 249, 75, 25);
    connect(Button1, &QPushButton::clicked, this, platform::guarded([this] { Button1Click(); }));
    Button1->setFocus();

    // Reads the running program's own version resource.
    VersionInfoResource1 = new TVersionInfoResource(this);
    // Has to run before FormCreate, which reads FileVersion() for the build label.
    VersionInfoResource1->Loaded();

    placeAtScreenCentre(this);
    FormCreate();
}

// Label3 is fitted again because the real number can be wider than the text it replaces. exec()
// blocks here until the box closes.
void TAbout::FormCreate()
{
    Label3->setText(QStringLiteral("Build ") + VersionInfoResource1->FileVersion());
    Label3->adjustSize();
    exec();
}

void TAbout::Button1Click()
{
    close();
}

void TAbout::Label4Click()
{
    platform::shellOpen(Label4->text());
}

void TAbout::ShowLinkReadably()
{
    // The desktop's link colour (blue in a light theme), lightened or darkened where a theme's
    // own would be hard to read on the box.
    QPalette link = Label4->palette();
    // Starts from the box's own Link colour, not the label's present one, so repeated calls never
    // adjust an already adjusted colour.
    link.setColor(QPalette::WindowText,
                  platform::withContrast(palette().color(QPalette::Link), palette().color(backgroundRole()), 4.5));
    Label4->setPalette(link);
}

void TAbout::changeEvent(QEvent *event)
{
    // Recolouring sets the label's palette, not the box's, so it does not bring this handler back
    // in a loop.
    QDialog::changeEvent(event);
    platform::runGuarded([&] {
        if (event->type() == QEvent::PaletteChange)
            ShowLinkReadably();
    });
}

void TAbout::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button: Escape leaves the box open.
    if (event->key() == Qt::Key_Escape)
        return;
    // Enter still gets through to QDialog, which presses the default button.
    QDialog::keyPressEvent(event);
}

bool TAbout::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the cast, since the event is a QMouseEvent only for mouse types.
    if (watched == Label4 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        platform::runGuarded([this] { Label4Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
