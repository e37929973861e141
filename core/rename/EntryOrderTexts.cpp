/*
 * Holds every phrase of the entry-order messages as one UTF-16 array: the French block first, then
 * the English block, both in the order of the text::entryorder keys. A Table exposes the array
 * together with the size of one block, so one key selects the same message in either language. The
 * phrases keep Qt's %1..%3 slots, which the report code fills.
 */
#include "core/rename/EntryOrderTexts.h"

namespace text {

namespace {

// Each block must follow the key order exactly, and the two blocks must match line for line. A
// phrase's slots must also match its arg() calls; for example, the left-in-staging phrase needs %1
// for the count, %2 for the staging folder and %3 for the names. The "&" in the button label marks
// Qt's keyboard shortcut letter.
constexpr const char16_t* EntryOrder[] = {
    u"Écrire le dossier dans cet ordre pour les lecteurs qui ignorent les noms",
    u"Après les renommages, les entrées du dossier sont écrites de nouveau dans l'ordre de la "
    u"liste, pour les autoradios et les lecteurs qui jouent les fichiers dans l'ordre où ils ont "
    u"été écrits.",
    u"Seuls les volumes FAT et exFAT (cartes mémoire, clés USB) gardent les entrées d'un dossier "
    u"dans l'ordre où elles ont été écrites ; le volume de ce dossier (%1) ne le fait pas.",
    u"Écrire l'ordre des e&ntrées",
    u"Les entrées du dossier ont été écrites dans l'ordre de la liste (%1 entrées).",
    u"Le dossier se relit dans un autre ordre : « %1 » est la première entrée qui n'est pas à sa "
    u"place. Le pilote de ce volume place les entrées à sa façon.",
    u"Le dossier n'a pas pu être relu pour vérifier son ordre.",
    u"L'ordre des entrées de « %1 » n'a pas été écrit : %2",
    u"le dossier ne peut pas être lu (%1).",
    u"une autre exécution de ce programme travaille sur ce dossier.",
    u"le dossier contient le journal d'une opération interrompue ; achevez-la ou défaites-la "
    u"d'abord.",
    u"son journal n'a pas pu être écrit (%1) ; rien n'a été déplacé.",
    u"le dossier d'attente n'a pas pu être créé (%1) ; rien n'a été déplacé.",
    u"le volume du dossier (%1) ne garde pas l'ordre des entrées.",
    u"%1 entrées n'ont pas pu revenir, leur nom ayant été pris dans le dossier entre-temps ; "
    u"elles sont dans le dossier « %2 », qui a été gardé : %3",
    u"Ces entrées n'ont été trouvées nulle part : %1",
    u"Un déplacement a échoué : %1.",
    u"Le journal reste dans le dossier pour que l'opération puisse être reprise (%1).",
    u"L'écriture de l'ordre des entrées de « %1 » a été interrompue : des entrées peuvent se "
    u"trouver dans son dossier d'attente « %2 ». Achever écrit l'ordre ; Défaire remet seulement "
    u"chaque entrée dans le dossier.",
    u"Toutes les entrées sont dans le dossier, dans l'ordre de la liste.",
    u"Toutes les entrées sont de retour dans le dossier.",
    u"Écriture de l'ordre des entrées…",
    u"Sur ce volume, un dossier déplacé perd son contenu : les dossiers sont restés à leur "
    u"place : %1",

    u"Write the folder in this order for players that ignore names",
    u"After the renames, the folder's entries are written again in the list's order, for car "
    u"stereos and players that play files in the order they were written.",
    u"Only FAT and exFAT volumes (memory cards, USB sticks) keep a folder's entries in the order "
    u"they were written; this folder's volume (%1) does not.",
    u"&Write the entry order",
    u"The folder's entries were written in the list's order (%1 entries).",
    u"The folder reads back in another order: \"%1\" is the first entry out of place. This "
    u"volume's driver places entries its own way.",
    u"The folder could not be read again to check its order.",
    u"The entry order of \"%1\" was not written: %2",
    u"the folder cannot be read (%1).",
    u"another run of this program is working on the folder.",
    u"the folder holds the journal of an interrupted run; finish or roll it back first.",
    u"its journal could not be written (%1); nothing was moved.",
    u"the staging folder could not be made (%1); nothing was moved.",
    u"the folder's volume (%1) does not keep the entry order.",
    u"%1 entries could not be moved back, their names having been taken in the folder "
    u"meanwhile; they are in the folder \"%2\", which was kept: %3",
    u"These entries were found nowhere: %1",
    u"A move failed: %1.",
    u"The journal stays in the folder, so that this can be tried again (%1).",
    u"Writing the entry order of \"%1\" was interrupted: some entries may be in its staging "
    u"folder \"%2\". Finish writes the order; Roll back only puts every entry back in the "
    u"folder.",
    u"Every entry is in the folder, in the list's order.",
    u"Every entry is back in the folder.",
    u"Writing the entry order…",
    u"On this volume a folder that is moved loses its content, so the folders stayed in their "
    u"places: %1",
};

// There are 23 phrases in each block, so the check holds only while FoldersInPlace is 22. A phrase
// added in only one language, or a new key without phrases, breaks the build. Two phrases swapped
// within a block are not caught.
static_assert(std::size(EntryOrder) == 2 * (entryorder::FoldersInPlace + 1),
              "every entry in both languages");

} // namespace

// The second field is the size of one language block, and it relies on FoldersInPlace staying the
// last key.
const Table EntryOrderTexts = {EntryOrder, entryorder::FoldersInPlace + 1};

} // namespace text
