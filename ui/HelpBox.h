#pragma once

#include <QDialog>

class QTextBrowser;

// The short help the program carries itself, for when no help file lies beside it: the rules, moving the
// view, playing over a network and against the computer. Not modal, so that it can stay open beside the
// board; Esc or "Закрыть" close it.
class THelpBox : public QDialog
{
    Q_OBJECT
public:
    explicit THelpBox(QWidget *parent = nullptr);

    // The one box of the program, made on first use and raised when asked for again.
    static THelpBox *ShowFor(QWidget *parent);
    // The text shown, as plain text, for the tests.
    QString PlainText() const;

private:
    QTextBrowser *FText;
};
