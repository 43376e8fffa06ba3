#pragma once
// What a drop onto the main window opens: one local file ending in .zip.

#include <QString>

class QMimeData;

// The one local .zip file of a drag, or an empty text.
QString droppedDeliverable(const QMimeData* data);
