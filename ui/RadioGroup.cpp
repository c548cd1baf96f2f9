#include "RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace
{
// Items share the height below the caption, as a stock radio group lays them out.
constexpr int CaptionHeight = 14;
constexpr int ItemLeft = 8;
constexpr int BottomMargin = 4;
} // namespace

TRadioGroup::TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent), FGroup(new QButtonGroup(this))
{
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new QRadioButton(items[i], this);
        FGroup->addButton(item, i);
        FItems.push_back(item);
    }
    connect(FGroup, &QButtonGroup::idClicked, this, [this] { emit Click(); });
}

int TRadioGroup::ItemIndex() const
{
    return FGroup->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < static_cast<int>(FItems.size()))
        FItems[index]->setChecked(true);
}

void TRadioGroup::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    if (FItems.empty())
        return;
    const int step = (height() - CaptionHeight - BottomMargin) / static_cast<int>(FItems.size());
    for (std::size_t i = 0; i < FItems.size(); ++i)
        FItems[i]->setGeometry(ItemLeft, CaptionHeight + static_cast<int>(i) * step, width() - 2 * ItemLeft,
                               step);
}
