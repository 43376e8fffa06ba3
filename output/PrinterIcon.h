#pragma once
// A printer, drawn: the Print command and the preview's Print button show it
// where the desktop's icon theme has none.

#include <QIcon>

QIcon printerIcon();
