#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVector>

// What a model test knows of a folder of tracks: each content (distinct bytes) with the name it
// is under and every name it may be under, the runs the folder's history holds, and what the
// folder holds on disk.
namespace modelfolder {

// One rename a recorded run made: the content's name before and after it.
struct Move
{
    QByteArray before;
    QByteArray after;
};

struct Content
{
    QByteArray bytes;
    QByteArray name;
    bool present = true;
    // The step of the last hand change that put this content where it is; -1 for none.
    int handStep = -1;
    // Every name a step of the program or a hand gave it.
    QSet<QByteArray> pastNames;
    // By the serial of the recorded run.
    QMap<quint64, Move> moves;
};

// A run the folder's history recorded, by its serial there.
struct ModelRun
{
    int step = 0;
    bool undone = false;
    // Two processes raced: the model never saw the names it went through.
    bool uncertain = false;
    int files = 0;
};

// One line of "--history": when it ended, how many files it renamed and, for an undone run,
// how many its undo left alone.
struct HistoryLine
{
    int renamed = 0;
    bool undone = false;
};

// The lines of the program's "--history" output; false when one cannot be read.
bool parseHistory(const QString& output, QVector<HistoryLine>* lines);

// What the folder holds, by name (file system bytes): each file's bytes.
QMap<QByteArray, QByteArray> scan(const QString& folder);

// Whether the name is one of the program's own: the journal, a journal set aside, a temporary
// name, a file being written, a probe.
bool isJournal(const QByteArray& name);
bool isSetAsideJournal(const QByteArray& name);
bool isTemporary(const QByteArray& name);
bool isProgramLeftover(const QByteArray& name);

} // namespace modelfolder
