#pragma once

#include "Position.h"

#include <QList>
#include <QStringList>

// A position drawn as text, red to move: x red, o blue, X and O scored red and blue, * an empty cell
// that is a right answer, anything else empty. The first character of the first row is (left, top).
struct TDiagram {
    TPosition Position;
    QList<TMove> Answers;

    static TDiagram Parse(const QStringList &rows, std::int32_t left = 0, std::int32_t top = 0)
    {
        TDiagram diagram;
        for (int row = 0; row < rows.size(); ++row)
            for (int column = 0; column < rows[row].size(); ++column) {
                const std::int32_t x = left + column, y = top + row;
                switch (rows[row][column].toLatin1()) {
                case 'x':
                    diagram.Position.SetCell(x, y, TPosition::Red);
                    break;
                case 'o':
                    diagram.Position.SetCell(x, y, TPosition::Blue);
                    break;
                case 'X':
                    diagram.Position.SetCell(x, y, TPosition::RedScored);
                    break;
                case 'O':
                    diagram.Position.SetCell(x, y, TPosition::BlueScored);
                    break;
                case '*':
                    diagram.Answers.append({x, y});
                    break;
                default:
                    break;
                }
            }
        diagram.Position.SetSideToMove(TPosition::Red);
        return diagram;
    }
};
