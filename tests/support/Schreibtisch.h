#pragma once

// A desktop for tests: what the program hands to the desktop is recorded instead of opened,
// and a program for chosen file types, set up in the test's own XDG folders, records the file
// it was started with.

#include "tests/support/HilfeF1.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace klang::test {

class Schreibtisch
{
public:
    // Takes the file, http, https and mailto addresses until it goes.
    explicit Schreibtisch(const QString& programmOrdner);
    ~Schreibtisch();
    Schreibtisch(const Schreibtisch&) = delete;
    Schreibtisch& operator=(const Schreibtisch&) = delete;

    // The desktop's program for the types of these files (as the desktop reads them).
    bool programmFuer(const QStringList& dateien);
    // The file the program was last started with ("" while it has not been).
    QString gestartetMit() const;
    // What reached the desktop's opener.
    const QList<QUrl>& adressen() const { return m_faenger.urls; }

private:
    UrlFaenger m_faenger;
    QString m_ordner;
};

} // namespace klang::test
