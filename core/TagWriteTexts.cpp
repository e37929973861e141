/*
 * Holds the French and English texts of a rename run's tag-writing step in one array and turns
 * tag-write outcomes into lines for the user. entry() reads the array through text::entry with
 * Table, so the array must follow the Entry enum, French half first. report() pairs each outcome
 * with its row result, uses reason() for each failure, and adds a summary heading.
 */
#include "core/TagWriteTexts.h"

#include "core/NameEscape.h"
#include "core/rename/RenameStatus.h"
#include "platform/SyncedFolder.h"

#include <iterator>

namespace tagwritetexts {

namespace {

// Adjacent literals join into one entry, so the two-line NotWrittenMany text counts once; entry
// k's English form sits at k + EntryCount.
constexpr const char16_t* Entries[] = {
    u"Écrire les numéros de piste dans les étiquettes",
    u"Le numéro de piste sera aussi écrit dans les étiquettes de 1 fichier.",
    u"Les numéros de piste seront aussi écrits dans les étiquettes de %1 fichiers.",
    u"Les étiquettes de 1 fichier n'ont pas pu être écrites ; son nom a changé comme prévu.",
    u"Les étiquettes de %1 fichiers n'ont pas pu être écrites ; leurs noms ont changé comme "
    u"prévu.",
    u"fichier en lecture seule",
    u"pas un fichier ordinaire, ou un fichier qui porte aussi un autre nom",
    u"pas un flux MP3",
    u"étiquette endommagée",
    u"étiquette ID3v2.2, laissée telle quelle",
    u"le fichier a changé pendant l'opération",
    u"%1",
    u"%1 : %2",
    u"Write the track numbers into the tags",
    u"The track number will also be written into the tags of 1 file.",
    u"The track numbers will also be written into the tags of %1 files.",
    u"The tags of 1 file could not be written; its name changed as planned.",
    u"The tags of %1 files could not be written; their names changed as planned.",
    u"read-only file",
    u"not a plain file, or a file that has another name too",
    u"not an MP3 stream",
    u"damaged tag",
    u"ID3v2.2 tag, left as it is",
    u"the file changed during the run",
    u"%1",
    u"%1: %2",
};

// Checks only the count, not that each text sits at its enum's place.
static_assert(std::size(Entries) == 2 * EntryCount);

} // namespace

const text::Table Table = {Entries, EntryCount};

QString entry(Entry k, text::LanguageIndex language)
{
    return text::entry(Table, k, language);
}

QString entry(Entry k)
{
    return text::entry(Table, k);
}

QString confirmation(int files)
{
    // Any count but 1, zero included, fills "%1" of the plural, so 3 gives "...the tags of 3
    // files."; the current language is always used.
    return files == 1 ? entry(ConfirmOne) : entry(ConfirmMany).arg(files);
}

QString reason(const renaming::TagWritePhase::Outcome& outcome, text::LanguageIndex language)
{
    switch (outcome.problem) {
    case renaming::TagProblem::ReadOnly:
        return entry(ReadOnly, language);
    case renaming::TagProblem::NotAFile:
        return entry(NotAFile, language);
    case renaming::TagProblem::NotMpeg:
        return entry(NotMpeg, language);
    case renaming::TagProblem::Damaged:
        return entry(Damaged, language);
    case renaming::TagProblem::Version22:
        return entry(Version22, language);
    case renaming::TagProblem::Changed:
        return entry(Changed, language);
    default:
        // Every problem not named above, None included, shows the system's reason for
        // outcome.sysError in "%1".
        return entry(SystemError, language).arg(platform::sysErrorText(outcome.sysError));
    }
}

Report report(const std::vector<renaming::RenameRowResult>& results,
              const std::vector<renaming::TagWritePhase::Outcome>& outcomes,
              text::LanguageIndex language)
{
    Report report;
    // Outcome i belongs to result i; the longer vector's extra tail is ignored.
    for (size_t i = 0; i < outcomes.size() && i < results.size(); ++i) {
        const renaming::TagWritePhase::Outcome& outcome = outcomes[i];
        // Untried files and written tags leave the report as it is.
        if (!outcome.tried || outcome.problem == renaming::TagProblem::None)
            continue;
        ++report.notWritten;
        report.details << entry(DetailLine, language)
                              .arg(nameescape::escaped(results[i].currentName),
                                   reason(outcome, language));
    }
    // With no failure the summary stays empty; 2 failures give "The tags of 2 files could not be
    // written; their names changed as planned."
    if (report.notWritten > 0)
        report.summary = report.notWritten == 1
                             ? entry(NotWrittenOne, language)
                             : entry(NotWrittenMany, language).arg(report.notWritten);
    return report;
}

} // namespace tagwritetexts
