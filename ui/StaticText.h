#pragma once

#include <QWidget>

// One line of plain text at the top left of its rectangle, on its parent's background colour and in its
// parent's font: no wrap, no margins. A disabled one draws its text greyed.
class TStaticText : public QWidget
{
    Q_OBJECT
public:
    explicit TStaticText(const QString &text, QWidget *parent = nullptr);
    QString Text() const { return FText; }
    void SetText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString FText;
};
