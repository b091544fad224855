/*
 * A modal window in which the user marks the entries to exclude, and which writes the marked
 * entries back to a list file. The base class lays out a label, a checkable list, a legend box
 * that stays checked, and OK and Exit, all at fixed twip positions. Its constructor sets only the
 * list's font. Each subclass then calls ListeLaden with the names it offers, which picks the list
 * file by the mode option and marks what the file holds. OK writes the marked rows back
 * atomically, or closes without writing when the mode names no file.
 */
#include "player/catalogue/Ausschlussfenster.h"

#include "kit/Farbverlauf.h"
#include "kit/MsgFenn.h"
#include "player/catalogue/Einstellungen.h"
#include "player/playback/core/PlayerState.h"
#include "platform/textfiles/LineFile.h"
#include "platform/textfiles/ListBounds.h"
#include "platform/textfiles/SafeWrite.h"
#include "platform/vbcompat/VbCompat.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

namespace klang::player {

namespace {

// Background and text colours handed to MsgFenn for this window's error messages.
constexpr qint64 FehlerHintergrund = 0xC0C0FF;
constexpr qint64 MeldungText = 0x352300;

// All geometry below is given in twips and converted here, so the layout keeps its twip
// proportions on any screen.
int tw(int twips)
{
    return klang::vb::twipsToPixels(twips);
}

} // namespace

ExclusionListDialog::ExclusionListDialog(const Art& art, const QString& programmPfad, QWidget* parent)
    : QDialog(parent)
    , m_art(art)
    , m_programmPfad(programmPfad)
{
    setObjectName(art.fenstername);
    setWindowTitle(art.titel);
    setModal(true);
    setFixedSize(tw(4300), tw(5900));
    lblBez = new QLabel(art.bezeichnung, this);
    lblBez->setObjectName(QStringLiteral("lblBez"));
    lblBez->setGeometry(tw(240), tw(120), tw(3800), tw(285));
    m_liste = new QListWidget(this);
    m_liste->setObjectName(art.listenname);
    m_liste->setSelectionMode(QAbstractItemView::NoSelection);
    m_liste->setGeometry(tw(240), tw(420), tw(3800), tw(4200));
    // A click anywhere on an entry switches its mark, as Space does. The list switches it
    // itself only on its small box: a click there is not switched a second time.
    m_liste->viewport()->installEventFilter(this);
    // The order of the signals is what makes this work. A press clears the flag in eventFilter. A
    // click on the small box raises itemChanged and sets the flag. itemClicked then arrives and
    // switches only when the flag is still clear.
    connect(m_liste, &QListWidget::itemChanged, this, [this] { m_markeGeschaltet = true; });
    connect(m_liste, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Setting the state here raises itemChanged again and sets the flag. The next press clears
        // it, so the following click is not affected.
        if (!m_markeGeschaltet)
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    Check1 = new QCheckBox(art.legende, this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(tw(240), tw(4700), tw(3800), tw(285));
    Check1->setChecked(true);
    // The legend shows what a mark means; it cannot be cleared.
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1->setChecked(true); });
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(tw(240), tw(5160), tw(1200), tw(405));
    cmdOK->setDefault(true);
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(tw(2840), tw(5160), tw(1200), tw(405));
    connect(cmdOK, &QPushButton::clicked, this, &ExclusionListDialog::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    // At this point the list is still empty. The subclass constructor fills it afterwards through
    // ListeLaden.
    RegistryLesen();
}

void ExclusionListDialog::RegistryLesen()
{
    QFont schrift = m_liste->font();
    schrift.setFamily(option(QStringLiteral("ProgSchriftName"), QStringLiteral("Segoe UI")));
    const int groesse = zahlOder(option(QStringLiteral("ProgSchriftSize"), QStringLiteral("10")), 10);
    // A size outside 1 to 199 leaves the list with its current point size.
    if (groesse > 0 && groesse < 200)
        schrift.setPointSize(groesse);
    m_liste->setFont(schrift);
}

void ExclusionListDialog::ListeLaden(const QStringList& angeboten)
{
    // Held for the whole load and released when the method returns.
    vb::HourglassGuard sanduhr;
    // m_datei is stored here and stays empty when the mode names no file. cmdOK_Click depends on
    // it, so ListeLaden must run before OK.
    m_datei = ausschlussDatei(option(m_art.modusSchluessel), m_art.abspielDatei, m_art.cdDatei);
    QStringList liste;
    // A missing file leaves the list empty, so nothing is marked, but the offered names are still
    // shown.
    if (!m_datei.isEmpty() && QFileInfo(m_programmPfad + m_datei).isFile()) {
        bool ok = false;
        klang::ReadReport bericht;
        liste = klang::readLinesBounded(m_programmPfad + m_datei, &ok, &bericht, AusschlussGrenzen);
        // After a failed read the window still fills and opens. The message only reports the
        // failure.
        if (!ok)
            kit::MsgFenn(this, QStringLiteral("Die Liste konnte nicht gelesen werden:") + QLatin1Char(' ') + m_programmPfad + m_datei,
                         4, 0, m_art.ladenFehlerTitel, 1, FehlerHintergrund, MeldungText);
        else if (!bericht.complete())
            // OK will refuse to rewrite it: say so now, not only then.
            kit::MsgFenn(this, bericht.hinweis(m_datei, AusschlussGrenzen), 3, 0, m_art.ladenFehlerTitel, 1, 0xC0E0FF,
                         MeldungText);
    }
    m_liste->clear();
    // Each returned entry becomes one checkable row, checked when it is marked.
    for (const AusschlussEintrag& e : ausschlussAngebot(angeboten, liste)) {
        auto* item = new QListWidgetItem(e.text, m_liste);
        // The flags leave out ItemIsSelectable, which matches NoSelection. Rows are only ever
        // checked, never selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(e.markiert ? Qt::Checked : Qt::Unchecked);
    }
}

void ExclusionListDialog::cmdOK_Click()
{
    // The mode names no file, so there is nothing to write.
    if (m_datei.isEmpty()) {
        accept(); // a mode without a list: nothing is written
        return;
    }
    QStringList markiert;
    // Marked rows are collected in the list's order, which becomes the order of lines in the file.
    for (int i = 0; i < m_liste->count(); ++i) {
        if (m_liste->item(i)->checkState() == Qt::Checked)
            markiert << m_liste->item(i)->text();
    }
    const QString datei = m_programmPfad + m_datei;
    QString fehler;
    // The check uses the path. A file that loaded only in part is never replaced, even though its
    // marks were shown.
    if (klang::wasCutOnRead(datei)) {
        fehler = QStringLiteral("Die Liste wurde nur zum Teil gelesen; sie wird nicht überschrieben, damit ihr "
                                "ungelesener Rest erhalten bleibt.");
    } else {
        QByteArray bytes;
        for (const QString& eintrag : std::as_const(markiert))
            bytes += eintrag.toUtf8() + '\n';
        // An empty reason means the write succeeded.
        fehler = klang::writeFileAtomically(datei, bytes).reason;
    }
    if (!fehler.isEmpty()) {
        // The window stays open with the choice; the old list is untouched.
        kit::MsgFenn(this, QStringLiteral("Die Liste konnte nicht gespeichert werden:") + QLatin1Char(' ') + datei
                               + QStringLiteral("\n\n") + fehler,
                     4, 0, m_art.okFehlerTitel, 1, FehlerHintergrund, MeldungText);
        // Not accepting keeps the window open so the user can try OK again or leave with Exit.
        return;
    }
    accept();
}

bool ExclusionListDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses on the list's viewport reset the flag. The event is still passed on, so the
    // list handles the click normally.
    if (watched == m_liste->viewport() && event->type() == QEvent::MouseButtonPress)
        m_markeGeschaltet = false;
    return QDialog::eventFilter(watched, event);
}

void ExclusionListDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole window gets a gradient on every paint, under its child widgets.
    kit::FarbverlaufZeichnen(painter, this, 0xDEC9AD, 0xF4EAE3, 1);
}

frmStilausschlussliste::frmStilausschlussliste(const QString& programmPfad, const QString& datenbankPfad, QWidget* parent)
    : ExclusionListDialog({QStringLiteral("frmStilausschlussliste"), QStringLiteral("Stilausschlussliste"),
                           QStringLiteral("lstStilrichtung"), QStringLiteral("Stilrichtung"),
                           QStringLiteral("= Stilrichtung wird nicht berücksichtigt"), kStilModusSchluessel,
                           kStyleExclusionFile, kStilCdDatei, QStringLiteral("frmStilausschlussliste_ListeLaden"),
                           QStringLiteral("frmStilausschlussliste_cmdOK_Click")},
                          programmPfad, parent)
{
    // The same list as the base class's m_liste, kept under the form's own name.
    lstStilrichtung = liste();
    QStringList stile;
    const QString stildatei = datenbankPfad + kStilkatalogDatei;
    // Without the style file, no styles are offered.
    if (QFileInfo(stildatei).isFile())
        stile = klang::readLines(stildatei);
    ListeLaden(stile);
}

frmBandAusschlussliste::frmBandAusschlussliste(const QString& programmPfad, const QStringList& baender, QWidget* parent)
    : ExclusionListDialog({QStringLiteral("frmBandAusschlussliste"), QStringLiteral("Band-Ausschlussliste"),
                           QStringLiteral("lstBandliste"), QStringLiteral("Band"),
                           QStringLiteral("= Band wird nicht berücksichtigt"), kBandModusSchluessel,
                           kBandExclusionFile, kBandCdDatei, QStringLiteral("frmBandausschlussliste_ListeErstellen"),
                           QStringLiteral("frmBandAusschlussliste_cmdOK_Click")},
                          programmPfad, parent)
{
    lstBandliste = liste();
    // The bands come from the caller. This window does not read them itself.
    ListeLaden(baender);
}

} // namespace klang::player
