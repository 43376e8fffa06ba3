#pragma once
// Icons of the commands: the desktop's icon theme first, then Qt's standard
// icons or our own drawings, so every command but Save As and Export has
// one on any machine.

#include <QIcon>
#include <QString>

QIcon commandIcon(const QString& commandName);

// The program's own icon: a well casing reaching down into blue water.
QIcon applicationIcon();
