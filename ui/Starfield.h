#pragma once

#include <QImage>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

// The waiting panel's animated field of 100 one-pixel stars drifting to the left at their own speeds.
// Every paint draws the next frame; while the field is active a timer asks for a paint every 50 ms.
class TStarfield : public QWidget
{
    Q_OBJECT
public:
    struct TStar {
        int X;
        int Y;
        int Speed; // pixels per frame, 1 to 10
        int Grey;  // red, green and blue level, 120 to 239
    };

    static constexpr int StarCount = 100;
    static constexpr int FrameInterval = 50; // milliseconds

    explicit TStarfield(QWidget *parent = nullptr);
    bool Active() const { return FActive; }
    void SetActive(bool active);

    // Where the random source takes its seed each time the stars are built (at creation and on every
    // resize): the clock unless replaced. Replacing it rebuilds the stars at once.
    void SetSeedSource(std::function<quint32()> seedSource);
    const std::vector<TStar> &Stars() const { return FStars; }
    // The last frame drawn, as it went to the screen.
    const QImage &Frame() const { return FFrame; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildStars();
    void PlaceAtRightEdge(TStar &star);
    void DrawFrame();

    bool FActive = false;
    std::function<quint32()> FSeedSource;
    QRandomGenerator FRandom;
    std::vector<TStar> FStars;
    QSize FBuiltSize;
    QImage FFrame;
    QTimer FTimer;
};
