#include "Score.h"

#include "CellValue.h"

void TScore::Win(std::int32_t color)
{
    if (color == cvRed)
        ++FRed;
    else if (color == cvBlue)
        ++FBlue;
}

void TScore::Set(std::int32_t color, std::int64_t value)
{
    if (color == cvRed)
        FRed = value;
    else if (color == cvBlue)
        FBlue = value;
}

void TScore::TakeBackWin(std::int32_t color)
{
    if (color == cvRed && FRed > 0)
        --FRed;
    else if (color == cvBlue && FBlue > 0)
        --FBlue;
}
