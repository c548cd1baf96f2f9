#pragma once

#include <QByteArray>
#include <QString>

// A file's bytes, or a marker that no expected content can equal when the file cannot be read.
QByteArray ReadFile(const QString &path);
// Fails the running test when the file cannot be written whole.
void WriteFile(const QString &path, const QByteArray &bytes);
