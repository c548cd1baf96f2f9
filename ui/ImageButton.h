#pragma once

#include <QImage>
#include <QWidget>

// A windowless-looking button that shows one of four pictures by its state.
class TImageButton : public QWidget {
    Q_OBJECT
public:
    explicit TImageButton(QWidget *parent = nullptr);
    void SetEnabledPicture(const QImage &picture);
    void SetTransparent(bool transparent);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage FEnabledPicture;
    bool FTransparent = false;
};
