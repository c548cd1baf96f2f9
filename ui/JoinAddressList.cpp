/*
 * Lays out a caption, a scrolling list of addresses with copy buttons, and a wrapped port line,
 * all by hand without a Qt layout. SetAddresses rebuilds the rows, SetPortLine changes the text
 * below them, and both end in PlaceRows, as does a resize. NeededHeight repeats the arithmetic of
 * PlaceRows, so the two must change together.
 */
#include "JoinAddressList.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace
{
constexpr int Margin = 8;
constexpr int CopyButtonWidth = 80;

QLabel *NewPlainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // An address or a host name is the machine's own text, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
} // namespace

TJoinAddressList::TJoinAddressList(QWidget *parent) : QWidget(parent)
{
    lJoinCaption = NewPlainLabel(QStringLiteral("Сообщите сопернику адрес для подключения:"), this);
    lJoinCaption->setObjectName(QStringLiteral("lJoinCaption"));
    lPortMapping = NewPlainLabel(QString(), this);
    lPortMapping->setObjectName(QStringLiteral("lPortMapping"));
    lPortMapping->setWordWrap(true);
    FScroll = new QScrollArea(this);
    FScroll->setObjectName(QStringLiteral("saJoinAddresses"));
    FScroll->setFrameShape(QFrame::NoFrame);
    FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FScroll->setFocusPolicy(Qt::NoFocus);
    FRowsHolder = new QWidget;
    FScroll->setWidget(FRowsHolder);
    // The panel is the window's own colour, not the scroll area's base.
    FScroll->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget, which switches the holder's background filling on.
    FRowsHolder->setAutoFillBackground(false);
}

void TJoinAddressList::SetAddresses(const QStringList &local, const QString &external)
{
    // The widgets are children of FRowsHolder, so clearing the list alone would leave the old rows
    // on screen.
    for (const TRow &row : std::as_const(FRows)) {
        delete row.Address;
        delete row.Copy;
    }
    FRows.clear();
    for (const QString &address : local)
        AddRow(address, address, QString());
    if (!external.isEmpty())
        AddRow(external, external, QStringLiteral(" — для игроков вне дома"));
    PlaceRows();
}

void TJoinAddressList::AddRow(const QString &shown, const QString &copied, const QString &suffix)
{
    const int index = int(FRows.size());
    // The label shows the suffix, while the button copies the bare address.
    TRow row{NewPlainLabel(shown + suffix, FRowsHolder),
             new QPushButton(QStringLiteral("Копировать"), FRowsHolder)};
    row.Address->setObjectName(QStringLiteral("lJoinAddress%1").arg(index));
    row.Copy->setObjectName(QStringLiteral("bCopyAddress%1").arg(index));
    // In a dialog an auto-default button could be pressed by Enter, which would overwrite the
    // clipboard.
    row.Copy->setAutoDefault(false);
    row.Copy->setFocusPolicy(Qt::NoFocus);
    row.Copy->setToolTip(QStringLiteral("Копировать %1").arg(copied));
    connect(row.Copy, &QPushButton::clicked, this,
            [copied] { QGuiApplication::clipboard()->setText(copied); });
    // Children added to a parent that is already visible stay hidden until shown.
    row.Address->show();
    row.Copy->show();
    FRows.append(row);
}

void TJoinAddressList::SetPortLine(const QString &text)
{
    lPortMapping->setText(text);
    // The new text may wrap to another number of lines, so its height is computed again.
    PlaceRows();
}

int TJoinAddressList::VisibleRows() const
{
    return std::min(int(FRows.size()), MaxVisibleRows);
}

int TJoinAddressList::NeededHeight() const
{
    // The result depends on the current width, so set the width before asking. With seven
    // addresses, five rows and the caption take 22 * 6 = 132 pixels, plus the port line and 8.
    const int lineWidth = width() - 2 * Margin;
    return RowHeight * (1 + VisibleRows()) + lPortMapping->heightForWidth(lineWidth) + Margin;
}

void TJoinAddressList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceRows();
}

void TJoinAddressList::PlaceRows()
{
    const int inner = width() - 2 * Margin;
    lJoinCaption->setGeometry(Margin, 0, inner, RowHeight);
    const bool scrolls = FRows.size() > MaxVisibleRows;
    FScroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    FScroll->setGeometry(0, RowHeight, width(), RowHeight * VisibleRows());
    // With a scroll bar the copy buttons move left of it.
    const int holderWidth = width() - (scrolls ? FScroll->verticalScrollBar()->sizeHint().width() : 0);
    // The holder keeps the height of all rows, even hidden ones; its excess over the viewport is
    // what scrolls.
    FRowsHolder->resize(holderWidth, RowHeight * int(FRows.size()));
    int top = 0;
    for (const TRow &row : std::as_const(FRows)) {
        // At a width of 300 without a scroll bar, the address spans 8 to 208 and the button 212 to
        // 292, leaving a gap of 4.
        row.Address->setGeometry(Margin, top, holderWidth - 2 * Margin - CopyButtonWidth - 4, RowHeight);
        row.Copy->setGeometry(holderWidth - Margin - CopyButtonWidth, top + 1, CopyButtonWidth,
                              RowHeight - 2);
        top += RowHeight;
    }
    // The offset of 2 comes out of the margin of 8 in NeededHeight, leaving 6 pixels below the
    // line.
    lPortMapping->setGeometry(Margin, RowHeight * (1 + VisibleRows()) + 2, inner,
                              lPortMapping->heightForWidth(inner));
}
