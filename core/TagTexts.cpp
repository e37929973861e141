/*
 * Keeps the tag-reading texts as a table of French entries followed by the same entries in
 * English, read through text::entry.
 */
#include "core/TagTexts.h"

#include <iterator>

namespace tagtexts {

namespace {

constexpr const char16_t* Entries[] = {
    u"Numéros de &piste des étiquettes",
    u"&Trier selon les numéros de piste",
    u"Lecture des étiquettes : %1 fichier(s) sur %2",
    u"Annuler",
    u"Les étiquettes de ce fichier n'ont pas pu être lues : %1",
    u"Les étiquettes de « %1 » n'ont pas pu être lues (%2) ; il vient après les fichiers "
    u"numérotés.",
    u"Tag &track numbers",
    u"&Order by tag track number",
    u"Reading the tags: %1 of %2 file(s)",
    u"Cancel",
    u"The tags of this file could not be read: %1",
    u"The tags of \"%1\" could not be read (%2); it comes after the numbered files.",
};

// Each language must hold exactly EntryCount texts, so an enum entry added without its two texts
// stops the build here.
static_assert(std::size(Entries) == 2 * EntryCount);

} // namespace

const text::Table Table = {Entries, EntryCount};

QString entry(Entry k)
{
    return text::entry(Table, k);
}

} // namespace tagtexts
