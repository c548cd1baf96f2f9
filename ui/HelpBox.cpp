/*
 * Shows the built-in Russian help in a dialog that ShowFor creates on demand and reuses while it
 * is open. The constructor loads the HTML constant into a text browser above a close button.
 * Closing a box made by ShowFor destroys it, which clears the guarded pointer there, so the next
 * request builds a fresh one.
 */
#include "HelpBox.h"

#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace
{
// Written for this program; the levels are described as in the README.
const char HelpText[] = R"(<h3>Правила</h3>
<p>Двое по очереди ставят метки на поле без краёв: красный (создатель игры) ходит первым, синий отвечает.
Каждый ряд из пяти или более меток одного цвета по горизонтали, вертикали или диагонали приносит очко;
его метки становятся серыми и больше не считаются. После ряда игра продолжается, сколько хочется.
Поле растёт само, когда метки подходят к его краю.</p>

<h3>Как смотреть на поле</h3>
<p>Большое поле слева показывает часть доски; ход — щелчок по пустой клетке. Карта справа показывает
участок побольше: перетаскивайте рамку на карте или двигайте полосы прокрутки, чтобы перейти в другое
место. Кнопка в углу карты показывает последний ход соперника.</p>

<h3>Игра по сети</h3>
<p>Один игрок выбирает «Создать новую игру» и нажимает «Ok»: окно ждёт соперника и показывает адреса,
по которым его можно найти (кнопка «Копировать» кладёт адрес в буфер обмена). Второй выбирает
«Присоединиться к созданной игре», вводит имя или адрес компьютера создателя и нажимает «Ok».
Игра идёт по TCP через порт 4848: у создателя он должен быть открыт в брандмауэре. Для игры через
Интернет программа сама просит домашний роутер пробросить порт 4848 и пишет, удалось ли это; если нет,
пробросьте порт на роутере вручную или пусть игру создаст другой игрок. Строка под чатом отправляет
сообщение сопернику (Enter). «Новая игра» заканчивает игру у обоих.</p>

<h3>Игра с компьютером</h3>
<p>Выберите «Играть с компьютером», уровень в списке рядом и нажмите «Ok»; вы играете красными и ходите
первым.</p>
<ul>
<li>«Лёгкий» — для новичков и детей: растит свои ряды по одной метке и дальше не смотрит.</li>
<li>«Средний» — для тех, кто знает игру: закрывает каждую тройку, выиграть можно только двойной угрозой.</li>
<li>«Сильный» — для опытных: ищет форсированные выигрыши четвёрками и тройками.</li>
</ul>
<p>Стрелка справа от строки хода или Ctrl+Z берёт назад ваш последний ход вместе с ответом компьютера
(сколько угодно раз; ряд, собранный этим ходом, снимается со счёта). В игре по сети ход назад не взять.</p>

<h3>Ещё</h3>
<p>Ctrl+S или «Сохранить партию…» в меню правой кнопки на поле записывает идущую партию в файл: имена,
дату, счёт и все ходы.</p>
<p>Эта справка открывается клавишей F1. Кнопка «?» внизу окна, слева от «Выход», открывает окно
«О программе».</p>)";
} // namespace

THelpBox::THelpBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpBox"));
    setWindowTitle(QStringLiteral("Справка"));
    FText = new QTextBrowser(this);
    FText->setObjectName(QStringLiteral("HelpText"));
    // The constant is a plain char array decoded as UTF-8, so this file has to stay in that
    // encoding for the Cyrillic text to survive.
    FText->setHtml(QString::fromUtf8(HelpText));
    // Otherwise a click on a link would make the browser load its target in place of the help
    // text.
    FText->setOpenLinks(false);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    // Close carries the reject role, so its click arrives as rejected; Esc ends in the same
    // reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FText);
    layout->addWidget(buttons);
    resize(560, 520);
}

THelpBox *THelpBox::ShowFor(QWidget *parent)
{
    // QPointer turns null when the box is destroyed, by closing or along with its parent; a plain
    // static pointer would dangle.
    static QPointer<THelpBox> box;
    if (!box) {
        // The parent matters only here: a call while the box is open leaves it with its first
        // parent.
        box = new THelpBox(parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
    }
    // For a box already visible show changes nothing, so the next two calls bring it in front of
    // other windows.
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

QString THelpBox::PlainText() const
{
    return FText->toPlainText();
}
