/*
 * Holds the row-hint texts in one array, all French entries first and then the English ones in the
 * same order, and wraps it as a Table counting the entries of one language.
 */
#include "core/RowHintTexts.h"

#include <iterator>

namespace text {

namespace {

constexpr const char16_t* RowHint[] = {
    u"Premier : %1",
    u"Exclure du renommage",
    u"Exclu du renommage : le fichier garde son nom.",
    u"Toutes les lignes sont exclues du renommage : aucun fichier n'est renommé.",
    u"Le nom commence par un point, qui cache le fichier : le nouveau nom le garde au début, "
    u"et le fichier reste caché.",
    u"Exporter en PDF...",
    u"First: %1",
    u"Leave out of the run",
    u"Left out of the run: the file keeps its name.",
    u"Every row is left out of the run: no file is renamed.",
    u"The name starts with a dot, which hides the file: the new name keeps it at the start, so "
    u"the file stays hidden.",
    u"Export as PDF...",
};

} // namespace

// One language holds ExportPdfButton + 1 entries, the last enumerator plus one; an enum entry
// added without both of its texts stops the build here.
static_assert(std::size(RowHint) == 2 * (rowhint::ExportPdfButton + 1));
const Table RowHintTexts = {RowHint, rowhint::ExportPdfButton + 1};

} // namespace text
