#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QCoreApplication;
class QWidget;

// The application's help file, set once by the program's entry ("Tavolk.HLP"). A bare name is looked
// for in the executable's folder.
void SetHelpFile(const QString &fileName);

// Hands the help file to the desktop for a topic. The desktop's viewer has no notion of topics, so
// every topic opens the file as a whole. A missing file or an empty name does nothing visible. Returns
// whether the file was handed over.
bool ShowHelpTopic(int topic);

// The help as a whole: the help file when it lies there, else the short help the program carries
// (THelpBox) over parent.
void ShowHelpContents(QWidget *parent);

// What a help request raised from an open menu does: the help contents over the active window.
void MenuHelpRequested();

// Replaces the desktop's file opener (QDesktopServices::openUrl); an empty function restores it.
using THelpOpener = std::function<bool(const QUrl &)>;
void SetHelpOpener(THelpOpener opener);

// Turns F1 pressed while a menu is open into MenuHelpRequested. Qt's own menus are watched through an
// application-wide event filter; on Windows the native menus (the window's system menu) report F1 as
// WM_HELP for a menu item, which a native event filter catches. F1 anywhere else is left alone.
class TMenuHelp : public QObject, public QAbstractNativeEventFilter
{
public:
    // Installs both filters on the application; the object belongs to the application.
    static TMenuHelp *Install(QCoreApplication *application);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TMenuHelp(QObject *parent) : QObject(parent) {}
};
