#pragma once

#include "core/Text.h"

// The texts of the track list's row hints, the first-number hint and the print message's offer,
// in the layout of the interface text tables.
namespace text {

extern const Table RowHintTexts;
namespace rowhint {
enum Entry : int
{
    FirstNumber,     // beside the numbering boxes ("%1" the first number)
    LeaveOut,        // Actions menu item
    LeftOutTip,      // a left-out row's Preview tooltip
    AllLeftOut,      // the rename command with every row left out
    HiddenTip,       // a hidden file's Preview tooltip
    ExportPdfButton, // the print message's second button
};
} // namespace rowhint

} // namespace text
