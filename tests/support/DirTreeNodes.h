#pragma once

#include <QString>
#include <QStringList>

class TVxDirTreeCombo28;
class TVxDirTreeView;

// What the folder tree shows, read for tests: the path of the selected node, and the texts of
// the children of the node with a given path.
QString selectedNodePath(const TVxDirTreeCombo28& combo);
QStringList childTexts(const TVxDirTreeView* tree, const QString& path);
