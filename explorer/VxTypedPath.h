#pragma once

#include "explorer/VxConsts.h"

#include <QString>

// A folder path typed or pasted into the folder picker's field, checked before the picker
// goes there: "~" alone or before "/" stands for `home`, "." and ".." are resolved in the text,
// and the folder must be listed whole, as the file list will list it: one that cannot be is
// refused as missing, not a folder, or unreadable with the system's reason.
namespace typedpath {

struct Result
{
    // The folder to open (absolute, cleaned, no trailing "/"), empty when it is refused.
    QString folder;
    // Why it is refused, in `language`; empty when `folder` is set.
    QString refusal;
};

Result resolve(const QString& typed, const QString& home, TLanguage language);

} // namespace typedpath
