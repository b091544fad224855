/*
 * Stands in for the desktop in tests. While an object lives, Qt's URL opener hands file, http,
 * https and mailto addresses to m_faenger instead of the system. programmFuer makes a shell script
 * the default program for the given files' MIME types, using an XDG desktop entry and
 * mimeapps.list. The script writes the file it was started with into a marker that gestartetMit
 * reads back.
 */
#include "tests/support/Schreibtisch.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QSet>

namespace klang::test {

namespace {
const char* const Schemata[] = {"file", "http", "https", "mailto"};
} // namespace

Schreibtisch::Schreibtisch(const QString& programmOrdner)
    : m_ordner(programmOrdner)
{
    // QDesktopServices::openUrl then calls the slot oeffnen on m_faenger for these schemes.
    for (const char* schema : Schemata)
        QDesktopServices::setUrlHandler(QString::fromLatin1(schema), &m_faenger, "oeffnen");
}

Schreibtisch::~Schreibtisch()
{
    // Unset before m_faenger is destroyed, so no handler is left pointing at it.
    for (const char* schema : Schemata)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(schema));
}

bool Schreibtisch::programmFuer(const QStringList& dateien)
{
    QDir().mkpath(m_ordner);
    const QString programm = m_ordner + QStringLiteral("/programm.sh");
    const QString marke = m_ordner + QStringLiteral("/gestartet");
    QFile skript(programm);
    if (!skript.open(QIODevice::WriteOnly))
        return false;
    // Written whole, then renamed: a reader never sees half a name.
    skript.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + marke.toUtf8() + ".neu' && mv '" + marke.toUtf8() + ".neu' '"
                 + marke.toUtf8() + "'\n");
    skript.close();
    skript.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Expects XDG_DATA_HOME and XDG_CONFIG_HOME to name the test's folders; the entry's %f passes
    // one file to the script as $1.
    const QString apps = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    QDir().mkpath(apps);
    QFile starter(apps + QStringLiteral("/probe.desktop"));
    if (!starter.open(QIODevice::WriteOnly))
        return false;
    starter.write("[Desktop Entry]\nType=Application\nName=Probe\nExec=" + programm.toUtf8() + " %f\n");
    starter.close();

    QSet<QString> arten;
    const QMimeDatabase db;
    for (const QString& datei : dateien) {
        const QMimeType art = db.mimeTypeForFile(datei);
        arten << art.name();
        // Aliases are added too, so a lookup under another name of the type also finds
        // probe.desktop; the set drops duplicates.
        for (const QString& alias : art.aliases())
            arten << alias;
    }
    QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME"));
    QFile zuordnung(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"));
    // WriteOnly truncates the file, so each call replaces the associations of the call before.
    if (!zuordnung.open(QIODevice::WriteOnly))
        return false;
    zuordnung.write("[Default Applications]\n");
    for (const QString& art : arten)
        zuordnung.write(art.toUtf8() + "=probe.desktop\n");
    return true;
}

QString Schreibtisch::gestartetMit() const
{
    QFile marke(m_ordner + QStringLiteral("/gestartet"));
    return marke.open(QIODevice::ReadOnly) ? QString::fromUtf8(marke.readAll()) : QString();
}

} // namespace klang::test
