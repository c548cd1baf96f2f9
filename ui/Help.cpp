/*
 * Finds the help file and hands it to the desktop or to a replacement opener, with THelpBox as the
 * fallback. SetHelpFile and SetHelpOpener fill two function-local statics that ShowHelpTopic reads
 * on each call, so a later change takes effect at the next request. TMenuHelp leads F1 from open
 * menus into the same path through MenuHelpRequested.
 */
#include "Help.h"

#include "HelpBox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace
{

QString &HelpFileName()
{
    static QString name;
    return name;
}

THelpOpener &Opener()
{
    static THelpOpener opener;
    return opener;
}

QString HelpFilePath()
{
    // A relative name is resolved against the executable's folder, not the working directory; an
    // empty one stays empty, which ShowHelpTopic takes as no file.
    const QString name = HelpFileName();
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return name;
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

} // namespace

void SetHelpFile(const QString &fileName)
{
    HelpFileName() = fileName;
}

bool ShowHelpTopic(int topic)
{
    Q_UNUSED(topic);
    const QString path = HelpFilePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const QUrl url = QUrl::fromLocalFile(path);
    return Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
}

void ShowHelpContents(QWidget *parent)
{
    // The box also appears when the file exists but the opener returns false.
    if (!ShowHelpTopic(0))
        THelpBox::ShowFor(parent);
}

void MenuHelpRequested()
{
    ShowHelpContents(QApplication::activeWindow());
}

void SetHelpOpener(THelpOpener opener)
{
    Opener() = std::move(opener);
}

TMenuHelp *TMenuHelp::Install(QCoreApplication *application)
{
    auto *filter = new TMenuHelp(application);
    application->installEventFilter(filter);
    application->installNativeEventFilter(filter);
    return filter;
}

bool TMenuHelp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1 &&
        qobject_cast<QMenu *>(watched) != nullptr) {
        MenuHelpRequested();
        // Returning true keeps the key from reaching the menu as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TMenuHelp::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result)
{
#ifdef Q_OS_WIN
    if (eventType == "windows_generic_MSG") {
        const MSG *msg = static_cast<const MSG *>(message);
        // Only the menu item kind of WM_HELP is taken; other kinds go on to Qt.
        if (msg->message == WM_HELP &&
            reinterpret_cast<const HELPINFO *>(msg->lParam)->iContextType == HELPINFO_MENUITEM) {
            MenuHelpRequested();
            *result = TRUE;
            return true;
        }
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    Q_UNUSED(result);
#endif
    return false;
}
