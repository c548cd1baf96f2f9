#pragma once

#include <QWidget>

// One line of plain text drawn at the top of its rectangle on the parent's background colour, no wrap, no margins.
class TStaticText : public QWidget {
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
