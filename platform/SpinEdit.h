#pragma once

#include <QSpinBox>

namespace platform {

// A spin edit whose text cannot be edited: nothing can be typed, pasted, dropped, composed or cut
// into or out of it. Its value moves by one step only through its arrow buttons and the Up and
// Down keys, and stays within its range (a value given to it is clamped). Its text can still be
// selected and copied.
class SpinEdit : public QSpinBox
{
    Q_OBJECT

public:
    explicit SpinEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace platform
