#pragma once

#include <QString>
#include <QStringList>

class TestDir;

// Rename runs killed at reproducible points: this test program runs itself again as a child
// under strace, which stops it at the k-th call of one system call; the run is then settled
// from its journal.
namespace killrun {

// The seed of a run of kills, from ORVEN_KILL_SEED to replay one, printed.
quint32 killSeed();

// This program under `strace -f straceOptions`, given `childArguments`: its exit code, -9 when
// a signal ended it, -1 when it did not start or did not end within a minute.
int traceSelf(const QStringList& straceOptions, const QStringList& childArguments);

enum class Settled
{
    NoJournal,      // killed before the journal was written, or after it was removed
    NothingRenamed, // killed while the plan was written: only the journal goes
    Recovered,      // finished or rolled back from the journal
};

// Settles what a killed rename run left in `dir`; empty, or what went wrong.
QString settleKilledRun(const TestDir& dir, bool finish, Settled* settled);

} // namespace killrun
