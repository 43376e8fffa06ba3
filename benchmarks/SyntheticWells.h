#pragma once
// Deterministic, realistic GEO_WELL texts for benchmarks and fuzz seeds.

#include <QByteArray>

enum class SyntheticLayout { Tab, Comma, Fixed };

QByteArray syntheticWellText(int records, SyntheticLayout layout = SyntheticLayout::Tab);
