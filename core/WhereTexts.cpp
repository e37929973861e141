/*
 * Builds the main window's wording about the listed folder in French or English: the title from
 * the folder path, and the status and empty-list texts assembled from a track count and a byte
 * size. Every number goes through a locale chosen by the language index rather than the system's,
 * so digit grouping and decimal marks follow the chosen language.
 */
#include "core/WhereTexts.h"

#include <QLocale>

namespace wheretexts {

namespace {

bool isFrench(text::LanguageIndex language)
{
    return language == text::French;
}

// Grouped as the language groups digits, whatever the system's locale.
QString numberText(qint64 number, text::LanguageIndex language)
{
    return QLocale(isFrench(language) ? QLocale::French : QLocale::English).toString(number);
}

QString tracksText(qint64 tracks, text::LanguageIndex language)
{
    const QString number = numberText(tracks, language);
    // French takes the singular for 0 and 1 ("0 piste"), while English takes it only for exactly 1
    // ("0 tracks", "1 track").
    if (isFrench(language))
        return tracks > 1 ? number + QStringLiteral(" pistes") : number + QStringLiteral(" piste");
    return tracks == 1 ? number + QStringLiteral(" track") : number + QStringLiteral(" tracks");
}

} // namespace

QString windowTitle(const QString& folderPath)
{
    const QString program = QString::fromUtf16(ProgramName);
    QString path = folderPath;
    // Trailing slashes are dropped but a lone "/" is kept, so "/music/rock/" yields "rock" and the
    // root yields "/"; a path with no slash gives lastIndexOf -1, so the whole path is kept.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (path.isEmpty())
        return program;
    const QString name = path == QStringLiteral("/") ? path : path.mid(path.lastIndexOf(u'/') + 1);
    return name + QStringLiteral(" \u2013 ") + program;
}

QString sizeText(qint64 bytes, text::LanguageIndex language)
{
    const bool french = isFrench(language);
    if (bytes < 1024)
        return numberText(bytes, language) +
               (french ? QStringLiteral(" octets") : QStringLiteral(" bytes"));
    static const char16_t* const frenchUnits[] = {u" Ko", u" Mo", u" Go", u" To"};
    static const char16_t* const englishUnits[] = {u" KB", u" MB", u" GB", u" TB"};
    // Divides by 1024 until the value is below 1024 or the unit is TB: 50,855,936 bytes is 49,664
    // KB, then 48.5 MB; anything past TB stays in TB with a larger figure.
    double value = double(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    const QLocale locale(french ? QLocale::French : QLocale::English);
    return locale.toString(value, 'f', 1) +
           QString::fromUtf16(french ? frenchUnits[unit] : englishUnits[unit]);
}

QString countText(qint64 tracks, qint64 bytes, bool listing, text::LanguageIndex language)
{
    // While listing, `bytes` is not used: only the count so far is shown.
    if (listing)
        return tracksText(tracks, language) + (isFrench(language)
                                                   ? QStringLiteral(" pour l'instant...")
                                                   : QStringLiteral(" so far..."));
    return tracksText(tracks, language) + QStringLiteral(", ") + sizeText(bytes, language);
}

QString emptyListText(const QString& reason, text::LanguageIndex language)
{
    if (reason.isEmpty())
        return isFrench(language) ? QStringLiteral("Aucun fichier MP3 dans ce dossier")
                                  : QStringLiteral("No MP3 file in this folder");
    return (isFrench(language) ? QStringLiteral("Ce dossier ne peut pas être lu : %1")
                               : QStringLiteral("This folder cannot be read: %1"))
        .arg(reason);
}

QString stillListingText(qint64 tracksSoFar, text::LanguageIndex language)
{
    if (isFrench(language))
        return QStringLiteral("Le dossier est encore en cours de lecture (%1 pour l'instant). "
                              "La commande pourra démarrer une fois la liste complète.")
            .arg(tracksText(tracksSoFar, language));
    return QStringLiteral("The folder is still being listed (%1 so far). The command can "
                          "start once the list is complete.")
        .arg(tracksText(tracksSoFar, language));
}

} // namespace wheretexts
