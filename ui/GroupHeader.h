#pragma once

#include <QFont>
#include <QWidget>

// A caption centred between two thin white bars, on a transparent background; the caption is embossed
// while the header is disabled.
class TGroupHeader : public QWidget
{
    Q_OBJECT
public:
    explicit TGroupHeader(const QString &caption, QWidget *parent = nullptr);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &caption);

    // The window's font: "MS Sans Serif" 8 pt where it exists, else an 11-pixel sans serif of the same
    // size; drawn without smoothing, as a bitmap font would be.
    static QFont CaptionFont();

    // Each bar stops this far short of the caption.
    static constexpr int BarGap = 12;
    static constexpr int BarHeight = 5;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString FCaption;
};
