/*
 * Replaces the main window's dialog hooks with functions that record each call in public members
 * and return answers the test has set beforehand. State queries read the widgets rather than flags
 * of their own, and the two overrides add a count or a time around the base class's work.
 */
#include "TestWindow.h"

#include "ChatView.h"
#include "FindControl.h"
#include "Game.h"
#include "Main.h"
#include "PortMapper.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

TTestWindow::TTestWindow(TTestWindowShow show, const QString &settingsPath) : TfrmMain(nullptr, settingsPath)
{
    // Assigned after the base constructor has run, so a box raised during that construction is not
    // recorded. The record is made before OnBox runs, so a callback already finds the box in the
    // list.
    ShowErrorBox = [this](const QString &caption, const QString &text) {
        ErrorBoxes.append({caption, text});
        if (OnBox)
            OnBox(text);
    };
    ShowMessage = [this](const QString &text) {
        Messages << text;
        if (OnBox)
            OnBox(text);
    };
    AskForAttention = [this] { ++Alerts; };
    AskConfirm = [this](const QString &text) {
        Confirms << text;
        return ConfirmAnswer;
    };
    AskSavePath = [this](const QString &suggested) {
        SavePathsOffered << suggested;
        return SavePathAnswer;
    };
    AskOpenPath = [this](const QString &folder) {
        OpenFoldersOffered << folder;
        return OpenPathAnswer;
    };
    // The answer function is kept instead of called: the question stays open until the test calls
    // TakeBackAnswer or the window closes it, which empties the function.
    AskTakeBackConsent = [this](std::function<void(bool grant)> answer) {
        ++TakeBackQuestions;
        TakeBackAnswer = std::move(answer);
    };
    CloseTakeBackQuestion = [this] { TakeBackAnswer = nullptr; };
    AskExportPath = [this](const QString &suggested) {
        ExportPathsOffered << suggested;
        return ExportPathAnswer;
    };
    // A test never asks the real router; the one that needs a router aims this at a fake.
    Game().PortMapper().SetEnabled(false);
    // Shown last, so that the hooks are in place and the router client is off before the first
    // show event.
    if (show == twShown)
        this->show();
}

QStringList TTestWindow::Errors() const
{
    QStringList texts;
    for (const auto &box : ErrorBoxes)
        texts << box.second;
    return texts;
}

bool TTestWindow::AtStart() const
{
    // isHidden() tells whether the widget itself was hidden, whatever its parent's state, so this
    // also works for a twHidden window, where isVisible() would be false for all its children.
    return !Find<QFrame>(*this, "pBegin")->isHidden() && Find<QPushButton>(*this, "bOk")->isEnabled() &&
           Find<QFrame>(*this, "pWaitConnection")->isHidden();
}

bool TTestWindow::Playing() const
{
    return Find<QFrame>(*this, "pBegin")->isHidden() && Find<QLineEdit>(*this, "eChat")->isEnabled();
}

QString TTestWindow::LastChatLine() const
{
    return Find<TChatView>(*this, "mChat")->LastLine();
}

void TTestWindow::PostResetGame()
{
    ++ResetsPosted;
    TfrmMain::PostResetGame();
}

void TTestWindow::TurnDone(std::int32_t x, std::int32_t y, std::int32_t color)
{
    // The time is taken after the base class returns, so it includes the work of applying the
    // move.
    TfrmMain::TurnDone(x, y, color);
    LastTurnDone = std::chrono::steady_clock::now();
}
