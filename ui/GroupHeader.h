#pragma once

#include <QWidget>

// A caption centred between two thin white bars; the caption is embossed while disabled.
class TGroupHeader : public QWidget {
    Q_OBJECT
public:
    explicit TGroupHeader(const QString &caption, QWidget *parent = nullptr);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &caption);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString FCaption;
};
