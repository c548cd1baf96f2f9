#pragma once

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

// A framed, captioned column of radio items of which one is chosen.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent = nullptr);

    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton *Item(int index) const { return FItems.at(index); }

protected:
    void resizeEvent(QResizeEvent *event) override;

signals:
    // The player chose an item.
    void Click();

private:
    QButtonGroup *FGroup;
    std::vector<QRadioButton *> FItems;
};
