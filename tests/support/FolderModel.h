#pragma once

#include "tests/support/ModelFolder.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

namespace renaming {
struct RecordedRun;
}

// The model test's folder: a folder of tracks on a volume, a folder beside it, and the model of
// both that every step of the built program, of a kill and of a hand is checked against.
namespace modelfolder {

// The names each content (by index) may be under after a step.
using Names = QHash<int, QSet<QByteArray>>;
// A run's plan: each old name to its new name.
using Plan = QMap<QByteArray, QByteArray>;

// What a step did, as the history should show it: a run (or a recovery of one) adds a run, an
// undo (or a recovery of one) marks one undone.
enum class Kind
{
    Rename,
    Undo,
};

// What a campaign counts.
struct Figures
{
    int steps = 0;
    int kills = 0;
    int recoveries = 0;
    int hand = 0;
    int concurrent = 0;
    int filesChecked = 0;
    int leftovers = 0;  // files of the program a kill left (a file being written, a probe)
    int unrecorded = 0; // undos a kill left unmarked in the history
};

// How a run under strace ended: killed where it was asked to be, or crashed by itself.
struct Traced
{
    int code = 0;
    bool killed = false;
    bool crashed = false;
    QString out;
};

// What a name is shown as in a message.
QString shown(const QByteArray& name);
// The environment the program runs in: a platform that does not exist, so a window it tried to
// open would end it at once.
QProcessEnvironment programEnvironment();

// Drives the built program on the folder, seeded, one random step at a time.
class FolderModel
{
public:
    FolderModel(const QString& root, const QString& trace, quint64 seed, const QString& volume)
        : m_folder(root + QStringLiteral("/music")), m_outside(root + QStringLiteral("/outside")),
          m_trace(trace), m_rng(seed), m_seed(seed), m_volume(volume)
    {
    }

    bool setUp();
    // One step; false, with fault() saying why, when the folder broke the model.
    bool step();
    bool isPending() const { return m_pending; }
    const QString& fault() const { return m_fault; }
    const Figures& figures() const { return m_figures; }

private:
    bool fail(const QString& what);
    int pick(int bound) { return int(m_rng.bounded(quint32(bound))); }
    QByteArray freshName(const QByteArray& stem);
    bool writeContent(const QByteArray& name, int handStep);
    QStringList renameArguments(Plan* plan);
    Names allowedAfterRun(const Plan& plan) const;
    Names allowedAfterUndo(bool generous) const;
    quint64 undoTarget() const;
    bool undoesRace() const;
    Traced traced(const QStringList& arguments, const QString& call, int when);
    bool check(const Names& allowed, bool mayLeavePending, bool setAsideAllowed);
    bool checkHistory(Kind kind, bool concurrent, bool killed = false, bool setAside = false);
    // Whether the history can still be told to be this folder's: by the folder itself where it
    // has a birth time, else by a file under a name a recorded run gave or took.
    bool filesTellFolder() const;
    void reviveLetGo(const std::vector<renaming::RecordedRun>& runs);
    bool checkPlaylist(const QByteArray& name);
    void notePlaylist(const QStringList& arguments);
    bool renameStep();
    bool undoStep();
    bool killStep();
    bool concurrentStep();
    bool recoveryStep();
    bool handStep();

    QString m_folder;
    QString m_outside;
    QString m_trace;
    QRandomGenerator m_rng;
    quint64 m_seed;
    QString m_volume;
    QVector<Content> m_contents;
    QMap<quint64, ModelRun> m_runs;
    // The runs of a history the program took for another folder's, until it is back or gone.
    QMap<quint64, ModelRun> m_letGo;
    QSet<QByteArray> m_playlists;
    QMap<QByteArray, QByteArray> m_outsideFiles;
    QStringList m_log;
    QString m_fault;
    Figures m_figures;
    int m_stepNumber = 0;
    int m_nextId = 0;
    bool m_raced = false;
    // Files of the program a kill left, and whether the step is a run, which must remove them.
    QSet<QByteArray> m_leftovers;
    bool m_sweeping = false;
    // A kill left a run pending: what it was and where its files may end.
    bool m_pending = false;
    bool m_pendingUndo = false;
    Names m_pendingAllowed;
    // The names at the start of the step (or of the kill a recovery settles).
    QHash<int, QByteArray> m_before;
};

} // namespace modelfolder
