/*
 * Defines two more text tables in the shared layout: the old-number option with its save failure,
 * and the playlist export's texts. They are read through text::entry; the playlist table is
 * indexed by playlist::Entry.
 */
#include "core/TrackOptionTexts.h"

#include <iterator>

namespace text {

namespace {

constexpr const char16_t* OldNumber[] = {
    u"Retirer l'ancien numéro des titres",
    u"Le choix n'a pas pu être enregistré dans « %1 » ; il vaut jusqu'à la fermeture du "
    u"programme.",
    u"Drop the old track number from titles",
    u"The choice could not be saved in \"%1\"; it holds until the program is closed.",
};

// One-line entries and multi-line literals each count once, in playlist::Entry order; for example,
// NotReplaced in English is index 12 + 4 = 16.
constexpr const char16_t* Playlist[] = {
    u"Liste de lecture (*.m3u8)",
    u"La liste de lecture « %1 » n'a pas pu être écrite : %2",
    u"La liste de lecture ne peut pas nommer le fichier « %1 » : son nom contient un saut de "
    u"ligne. Rien n'a été écrit.",
    u"c'est un répertoire",
    u"Le fichier « %1 » n'est pas remplacé par la liste de lecture : %2.",
    u"c'est un fichier de la liste",
    u"c'est un nom que le renommage lit ou donne",
    u"c'est un fichier de ce programme",
    u"c'est un lien symbolique",
    u"ce n'est pas un fichier ordinaire (un tube nommé, un périphérique ou une socket)",
    u"ce n'est pas une liste de lecture (il ne commence pas par #EXTM3U)",
    u"Liste de lecture avec adresses (*.m3u8)",
    u"Playlist (*.m3u8)",
    u"The playlist \"%1\" could not be written: %2",
    u"The playlist cannot name the file \"%1\": its name holds a line break. Nothing was "
    u"written.",
    u"it names a folder",
    u"The file \"%1\" is not replaced by the playlist: %2.",
    u"it is a file of the list",
    u"it is a name the rename run reads or gives",
    u"it is a file of this program",
    u"it is a symbolic link",
    u"it is not a regular file (a FIFO, a device or a socket)",
    u"it is not a playlist (it does not begin with #EXTM3U)",
    u"Playlist with addresses (*.m3u8)",
};

} // namespace

// Two entries per language: the check box and the save failure; no assert ties this count to the
// array.
const Table OldNumberTexts = {OldNumber, 2};
// Ties the array to the enum, whose last member must stay AddressesFileType, because the
// per-language count is AddressesFileType + 1 = 12.
static_assert(std::size(Playlist) == 2 * (playlist::AddressesFileType + 1));

const Table PlaylistTexts = {Playlist, playlist::AddressesFileType + 1};

} // namespace text
