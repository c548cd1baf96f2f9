/*
 * Moves whole files between disk and memory without changing line ends; a failed check in
 * WriteFile leaves that function, not its caller.
 */
#include "FileBytes.h"

#include <QFile>
#include <QTest>

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}
