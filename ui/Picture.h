#pragma once

#include <QImage>
#include <QObject>
#include <QRect>

class QPainter;

// Where a picture being loaded or decoded has got to.
enum class TProgressStage { psStarting, psRunning, psEnding };

// A picture holder: one graphic or none. Its owner hears of every new graphic through changed() and of
// loading progress through progress().
//
// The graphic's own transparency belongs to the holder, as a bitmap's does: a graphic without an alpha
// channel drawn transparently leaves out every pixel of the colour of its bottom-left pixel. A graphic
// with an alpha channel always draws through it.
class TPicture : public QObject
{
    Q_OBJECT
public:
    explicit TPicture(QObject *parent = nullptr);

    const QImage &Graphic() const { return FGraphic; }
    bool Empty() const { return FGraphic.isNull(); }
    int Width() const { return FGraphic.width(); }
    int Height() const { return FGraphic.height(); }

    // Copies the graphic (an empty image clears the holder) and sends changed().
    void Assign(const QImage &graphic);
    void Clear() { Assign(QImage()); }

    bool Transparent() const { return FTransparent; }
    // Sends nothing: the owner sets it while it refreshes and would otherwise hear its own change.
    void SetTransparent(bool transparent);
    // True when drawing can leave pixels of the target untouched.
    bool DrawsTransparently() const;

    // Draws the graphic scaled into target, without smoothing; an empty holder draws nothing.
    void Draw(QPainter &painter, const QRect &target) const;

signals:
    void changed();
    // A loader that decodes into this holder reports its progress here.
    void progress(TPicture *sender, TProgressStage stage, int percentDone, bool redrawNow, const QRect &rect,
                  const QString &message);

private:
    void BuildMasked();

    QImage FGraphic;
    bool FTransparent = false;
    // The graphic with its transparent colour cut out; built only while it is needed.
    QImage FMasked;
};
