#pragma once

#include <QDialog>

#include <vector>

class PaletteTools;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class TMainForm;
class FoundCharacters;

// The find window: a search field and the characters found (see CharacterIndex), each shown as a
// key in the current key font with its name and code point. Clicking one, or Enter on it, puts it
// out as a key of the palette would; "Add to <language>" appends it to the current palette. It is
// not modal and stays above the palette.
class FindCharacterDialog : public QDialog
{
    Q_OBJECT

public:
    FindCharacterDialog(TMainForm &form, PaletteTools &tools);

    // At most this many characters are listed, the best first.
    static constexpr int maxListed = 500;

    QLineEdit *SearchEdit;
    QListView *ResultList;
    QLabel *StatusLabel;
    QPushButton *AddButton;

    // Shows the window (beside the palette at its first showing) with the focus in the search field.
    void showAndFocus();

    // The characters listed for the text in the search field, best first.
    const std::vector<char32_t> &results() const;
    // The listed character in the current row, or empty.
    QString currentCharacter() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void search(const QString &query);
    void output(const QString &character);
    void updateAddButton();
    void showResultMenu(const QPoint &pos);
    void placeBesidePalette();

    TMainForm &m_form;
    PaletteTools &m_tools;
    FoundCharacters *m_found;
    bool m_placed = false;
};
