#pragma once

#include "core/rename/RenameCheck.h"
#include "core/rename/RenameStatus.h"
#include "core/rename/TagWritePhase.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace renaming {
class RenameRecovery;
}

// Records each rename run that renamed a file in its folder's history, so it can be undone:
// after a run of the window or of the batch mode, and after a recovery that settled a run.
// Each returns what the user must know (the run could not be recorded, a damaged history was
// set aside), empty when all went well.
namespace runrecorder {

// `finishedMsecs`: when the run ended (0: now). `tags`: for a run that wrote tags, each row's
// outcome (RenameEngine::tagOutcomes()); a file whose tags were written is recorded with what
// they held, even when its name did not change.
QString recordRun(const QByteArray& folderPath,
                  const std::vector<renaming::RenameRequest>& requests,
                  const std::vector<renaming::RenameRowResult>& results, qint64 finishedMsecs = 0,
                  const std::vector<renaming::TagWritePhase::Outcome>& tags = {});
// A recovery of an undo settles that undo; a recovery of a run records the files it left
// under their new names, in the place of what the run itself recorded before it was killed.
QString recordRecovery(const renaming::RenameRecovery& recovery);

} // namespace runrecorder
