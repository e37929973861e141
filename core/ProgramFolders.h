#pragma once

#include <QString>
#include <QStringList>

// Where the program keeps its records (the pending runs, the run history) for the user. The
// names are set by the program, so a copy of it under another file name finds the same records.
// Versions that set no names kept them in a data folder named after the executable's file name;
// what is still there is read when the new folder has none, and moved at its next write.
namespace programfolders {

// Gives the application and its organisation their names; call after the application object
// is made and before any record is read.
void setProgramNames();

// The folder of the user's records.
QString dataFolder();

// The folders earlier versions kept the user's records in, which exist and are not
// dataFolder(): the one named after the executable's file name, and the one the program's own
// file name gave.
QStringList earlierDataFolders();

// `relativePath` (a file or folder inside the data folder) in dataFolder() and then in each
// earlier data folder.
QStringList candidates(const QString& relativePath);

} // namespace programfolders
