// The message boxes show their text as it is, and every error that escapes a handler reaches the
// user in exactly one standard error box while the program goes on.
#include "Error.h"
#include "Guarded.h"
#include "MessageBoxes.h"

#include "UrlRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

struct ShownBox
{
    QString title;
    QString text;
    Qt::TextFormat format;
};

// While it lives, answers each message box as soon as it is the active modal window (with
// answer, or its first button) and remembers it. A modal window still open after a few seconds,
// message box or not, is closed and named in stuck, so that a test fails instead of hanging.
class BoxAnswerer
{
public:
    explicit BoxAnswerer(std::function<void(QMessageBox *)> answer = {})
        : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }

    QList<ShownBox> boxes;
    QStringList stuck;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            m_limit.setRemainingTime(std::chrono::seconds(5));
            return;
        }
        if (auto *box = qobject_cast<QMessageBox *>(modal); box && box != m_answered) {
            m_answered = box;
            boxes.append({box->windowTitle(), box->text(), box->textFormat()});
            if (m_answer)
                m_answer(box);
            else
                box->buttons().front()->click();
        } else if (m_limit.hasExpired()) {
            stuck.append(QString::fromLatin1(modal->metaObject()->className()) + QLatin1Char(' ') + modal->windowTitle());
            modal->close();
        }
    }

    std::function<void(QMessageBox *)> m_answer;
    QTimer m_timer;
    QDeadlineTimer m_limit{std::chrono::seconds(5)};
    QPointer<QMessageBox> m_answered;
};

// Lets any reader that opens the FIFO at path go at once (it reads an empty file) and remembers
// that one did. A box that tried to load it would otherwise block the test for ever.
class FifoReaderWatch
{
public:
    explicit FifoReaderWatch(const QString &path)
        : m_path(path.toStdString())
        , m_thread([this] {
            while (!m_stop) {
                const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        })
    {
    }

    ~FifoReaderWatch()
    {
        m_stop = true;
        m_thread.join();
    }

    bool opened() const { return m_opened; }

private:
    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_thread;
};

struct BoxKind
{
    const char *name;
    std::function<void(const QString &)> show;
    const char *title;
};

const BoxKind boxKinds[] = {
    {"information", informationBox, "Information"},
    {"confirm", [](const QString &text) { confirmBox(text); }, "Confirm"},
    {"error", errorBox, "Keyzel 95"},
};

class MarkupInBoxes : public DesktopUrlHandlers, public testing::WithParamInterface<BoxKind>
{
};

} // namespace

TEST_P(MarkupInBoxes, showTheTextAsItIsWithoutLinksOrLoadingAnything)
{
    const BoxKind &kind = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");

    // A link covering the start of the first line, as a language record could hold it.
    const QString link = QStringLiteral("<a href='file:///etc/passwd'>Evil=abc,passwd passwd passwd</a>,Arial,8");
    const QString image = QStringLiteral("Picture <img src='%1'> here").arg(fifo);
    FifoReaderWatch watch(fifo);
    BoxAnswerer answerer([](QMessageBox *box) {
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (label) {
            // Where the link would be: its first characters on the first line.
            for (int x = 4; x < 60; x += 8)
                QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(x, label->fontMetrics().height() / 2));
        }
        box->buttons().front()->click();
    });
    kind.show(link);
    kind.show(image);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    EXPECT_FALSE(watch.opened()) << "the box read the picture's file";
    EXPECT_TRUE(recorder.urls.isEmpty()) << recorder.urls.front().toString().toStdString();
    EXPECT_TRUE(answerer.stuck.isEmpty()) << answerer.stuck.join(QLatin1Char(',')).toStdString();
    ASSERT_EQ(answerer.boxes.size(), 2);
    for (const ShownBox &box : std::as_const(answerer.boxes)) {
        EXPECT_EQ(box.title, QString::fromUtf8(kind.title));
        EXPECT_EQ(box.format, Qt::PlainText);
    }
    EXPECT_EQ(answerer.boxes[0].text, link);
    EXPECT_EQ(answerer.boxes[1].text, image);
}

INSTANTIATE_TEST_SUITE_P(Boxes, MarkupInBoxes, testing::ValuesIn(boxKinds),
                         [](const testing::TestParamInfo<BoxKind> &info) { return info.param.name; });

namespace {

// A widget whose mouse press handler, an override that Qt calls, runs fail.
class FailingWidget : public QWidget
{
public:
    std::function<void()> fail;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        ++presses;
        runGuarded(fail);
    }
};

struct Escape
{
    const char *name;
    std::function<void()> raise;
    const char *boxText;
};

const Escape escapes[] = {
    {"error", [] { throw Error(QStringLiteral("Unable to write to /x/Keyzel95.ini")); }, "Unable to write to /x/Keyzel95.ini."},
    {"closingParenthesis", [] { throw Error(QStringLiteral("List index out of bounds (0)")); }, "List index out of bounds (0)"},
    {"standardException", [] { throw std::out_of_range("Integer overflow"); }, "Integer overflow."},
    {"anythingElse", [] { throw 42; }, "Unknown error."},
};

class EscapedErrors : public testing::TestWithParam<Escape>
{
};

} // namespace

TEST_P(EscapedErrors, fromASlotShowOneErrorBoxAndTheProgramGoesOn)
{
    const Escape &c = GetParam();
    QPushButton button;
    button.setCheckable(true);
    QList<bool> checked;
    int later = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, guarded([&](bool on) {
        checked.append(on);
        c.raise();
    }));
    // Slots after the failing one still run: nothing unwinds through the signal.
    QObject::connect(&button, &QPushButton::clicked, &button, guarded([&] { ++later; }));

    BoxAnswerer answerer;
    button.click();
    button.click();
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerRan; }));

    EXPECT_TRUE(answerer.stuck.isEmpty());
    ASSERT_EQ(answerer.boxes.size(), 2);
    for (const ShownBox &box : std::as_const(answerer.boxes)) {
        EXPECT_EQ(box.title, QStringLiteral("Keyzel 95"));
        EXPECT_EQ(box.text, QString::fromUtf8(c.boxText));
    }
    EXPECT_EQ(checked, (QList<bool>{true, false}));
    EXPECT_EQ(later, 2);
}

TEST_P(EscapedErrors, fromAnOverrideShowOneErrorBoxAndTheProgramGoesOn)
{
    const Escape &c = GetParam();
    FailingWidget widget;
    widget.fail = c.raise;
    widget.resize(50, 50);
    widget.show();

    BoxAnswerer answerer;
    QTest::mousePress(&widget, Qt::LeftButton);
    ASSERT_EQ(answerer.boxes.size(), 1);
    EXPECT_EQ(answerer.boxes[0].title, QStringLiteral("Keyzel 95"));
    EXPECT_EQ(answerer.boxes[0].text, QString::fromUtf8(c.boxText));

    // The next event is handled as usual.
    widget.fail = [] {};
    QTest::mousePress(&widget, Qt::LeftButton);
    EXPECT_EQ(widget.presses, 2);
    EXPECT_EQ(answerer.boxes.size(), 1);
    EXPECT_TRUE(answerer.stuck.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Thrown, EscapedErrors, testing::ValuesIn(escapes),
                         [](const testing::TestParamInfo<Escape> &info) { return info.param.name; });
