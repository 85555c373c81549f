// The yardstick: a bare Qt Widgets window with one button.
#include <QApplication>
#include <QPushButton>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QPushButton button(QStringLiteral("é"));
    button.show();
    return app.exec();
}
