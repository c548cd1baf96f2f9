#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

// What the waiting creator tells the player to pass on to the joiner: the addresses this machine can be
// reached at, each with a button that copies it (read out over a phone, an address is easily mistyped),
// and one line that says whether the home router forwards the game port. A machine with many addresses
// shows the first MaxVisibleRows and scrolls to the rest, so that the panel stays inside the window.
class TJoinAddressList : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 22;
    static constexpr int MaxVisibleRows = 5;

    explicit TJoinAddressList(QWidget *parent = nullptr);

    // The local addresses, then, when the router gave one, the address for players outside the home.
    void SetAddresses(const QStringList &local, const QString &external);
    void SetPortLine(const QString &text);
    // The height that shows the caption, the addresses (up to MaxVisibleRows) and the port line.
    int NeededHeight() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void AddRow(const QString &shown, const QString &copied, const QString &suffix);
    void PlaceRows();

    struct TRow {
        QLabel *Address;
        QPushButton *Copy;
    };
    int VisibleRows() const;

    QLabel *lJoinCaption;
    QLabel *lPortMapping;
    QScrollArea *FScroll;
    QWidget *FRowsHolder;
    QList<TRow> FRows;
};
