/*
 * Keeps the variant names as shared string constants, so that code naming a variant uses one
 * spelling and a mistyped constant fails to compile, where a mistyped string would not.
 */
#pragma once

#include <QString>

// The named variants of the two themes; a control takes one with set_variant.
namespace Variant {

inline const QString PRIMARY_BUTTON = QStringLiteral("PrimaryButton");
inline const QString SECONDARY_BUTTON = QStringLiteral("SecondaryButton");
inline const QString DANGER_BUTTON = QStringLiteral("DangerButton");
inline const QString GHOST_BUTTON = QStringLiteral("GhostButton");
inline const QString TABLE_CHIP = QStringLiteral("TableChip");
inline const QString SEGMENT_BUTTON = QStringLiteral("SegmentButton");
inline const QString CHIP_BUTTON = QStringLiteral("ChipButton");
inline const QString OPTION_BUTTON = QStringLiteral("OptionButton");
inline const QString CHECK_BUTTON = QStringLiteral("CheckButton");
inline const QString TITLE_LABEL = QStringLiteral("TitleLabel");
inline const QString SUBTLE_LABEL = QStringLiteral("SubtleLabel");
// HallPalette has a colour of the same name; keep the namespace prefix where both headers are
// used.
inline const QString CARD = QStringLiteral("Card");
inline const QString CHIP = QStringLiteral("Chip");

}  // namespace Variant
