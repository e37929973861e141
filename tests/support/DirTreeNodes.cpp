/*
 * Reads the folder tree for tests: the selected node's path, empty when nothing is selected, and
 * the child texts of every node whose path matches, found by walking the whole tree.
 */
#include "tests/support/DirTreeNodes.h"

#include "explorer/VxDirTreeCombo28.h"
#include "explorer/VxDirTreeView.h"
#include "explorer/VxFilelistView28.h"

#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

QString selectedNodePath(const TVxDirTreeCombo28& combo)
{
    const QTreeWidgetItem* node = combo.Tree()->selectedNode();
    return node ? TVxDirTreeView::NodePath(node) : QString();
}

QStringList childTexts(const TVxDirTreeView* tree, const QString& path)
{
    QStringList texts;
    // The iterator needs a non-const tree, hence the cast; if two nodes share a path, both add
    // their children.
    for (QTreeWidgetItemIterator it(const_cast<TVxDirTreeView*>(tree)); *it; ++it) {
        if (TVxDirTreeView::NodePath(*it) != path)
            continue;
        for (int i = 0; i < (*it)->childCount(); ++i)
            texts.append((*it)->child(i)->text(0));
    }
    return texts;
}
