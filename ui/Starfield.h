#pragma once

#include <QWidget>

// The waiting panel's animated field of 100 drifting one-pixel stars.
class TStarfield : public QWidget {
    Q_OBJECT
public:
    explicit TStarfield(QWidget *parent = nullptr);
    bool Active() const { return FActive; }
    void SetActive(bool active);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool FActive = false;
};
