#pragma once

#include "core/Text.h"

// The texts of the track numbers read from the tags, in the program's table form: French
// entries, then the same entries in English.
namespace tagtexts {

enum Entry
{
    ViewItem,     // View menu: the Track column
    OrderItem,    // Actions menu
    Reading,      // progress: "%1" files read of "%2"
    Cancel,       // the progress dialog's button
    NotReadable,  // a Track cell's tooltip: "%1" the system's reason
    BatchNotRead, // --order tag: "%1" the file, "%2" the system's reason
    EntryCount
};

extern const text::Table Table;

QString entry(Entry k);

} // namespace tagtexts
