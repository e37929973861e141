/*
 * Runs a rename that the test kills and then settles what it left. killSeed picks the seed that
 * chooses where the kills land, or takes it from ORVEN_KILL_SEED to replay a run. traceSelf starts
 * this same test binary again under strace, with the caller's options and child arguments.
 * settleKilledRun then reads the journal left in the folder, and either discards it or finishes or
 * rolls back the run it records.
 */
#include "tests/support/KillRun.h"

#include "core/rename/RenameJournal.h"
#include "core/rename/RenameRecovery.h"
#include "tests/support/TestDir.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>

using renaming::RenameJournal;
using renaming::RenameRecovery;

namespace killrun {

quint32 killSeed()
{
    const quint32 seed = qEnvironmentVariableIsSet("ORVEN_KILL_SEED")
                             ? quint32(qEnvironmentVariableIntValue("ORVEN_KILL_SEED"))
                             : QRandomGenerator::system()->generate();
    // The seed is logged even when it came from the environment, so every run's output holds the
    // line that replays it.
    qInfo("seed %u (replay with ORVEN_KILL_SEED=%u)", seed, seed);
    return seed;
}

int traceSelf(const QStringList& straceOptions, const QStringList& childArguments)
{
    QProcess child;
    QStringList arguments{QStringLiteral("-f")};
    arguments << straceOptions << QCoreApplication::applicationFilePath() << childArguments;
    child.start(QStringLiteral("strace"), arguments);
    // On a timeout the child is still running; the QProcess is destroyed on return, which kills
    // it.
    if (!child.waitForStarted() || !child.waitForFinished(60000))
        return -1;
    return child.exitStatus() == QProcess::CrashExit ? -9 : child.exitCode();
}

QString settleKilledRun(const TestDir& dir, bool finish, Settled* settled)
{
    *settled = Settled::NoJournal;
    // The state is set to NoJournal first, so every error return below leaves it there; callers
    // check the returned text before the state.
    if (!dir.exists(QString::fromLatin1(RenameJournal::fileName())))
        return QString();
    RenameRecovery recovery(dir.pathBytes());
    const RenameJournal::Load load = recovery.load();
    // A journal that was still being written when the kill came means no file was renamed yet, so
    // removing the journal is all that is left to do.
    if (load == RenameJournal::Load::Incomplete) {
        *settled = Settled::NothingRenamed;
        return recovery.discardJournal() ? QString() : QStringLiteral("journal not removed");
    }
    if (load != RenameJournal::Load::Ok)
        return QStringLiteral("journal not readable: ") + recovery.loadDetail();
    if (!recovery.isOwnRun())
        return QStringLiteral("journal not taken as this user's run");
    // The caller chooses the direction; either way the journal should be gone afterwards, which
    // the return checks.
    recovery.carryOut(finish ? RenameRecovery::Action::Finish : RenameRecovery::Action::RollBack);
    *settled = Settled::Recovered;
    return recovery.journalRemoved() ? QString() : QStringLiteral("journal left after recovery");
}

} // namespace killrun
