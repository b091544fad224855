/*
 * Keeps the saved SQL statements of sql.dat and offers them in a dialog where one is typed or
 * picked and then run. SqlListe holds the entries read from the file: it appends new statements at
 * the file's end and rewrites the whole file only to remove one, refusing to rewrite a file that
 * was read only in part. SQLform shows an edit line, the list, two options and four buttons, all
 * working on that one SqlListe. Picking an entry copies it into the edit line. OK hands the text
 * back through m_anweisung and accepts, Exit clears it and rejects. Closing in either way stores
 * the dialog's placement in twips.
 */
#include "SQLform.h"

#include "Einstellungen.h"
#include "Twips.h"
#include "kit/FormPlatzieren.h"
#include "kit/MsgFenn.h"
#include "platform/shell/Paths.h"
#include "platform/textfiles/LineFile.h"
#include "platform/textfiles/ListBounds.h"
#include "platform/vbcompat/VbCompat.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

namespace klang::player {

SqlListe::SqlListe(QString pfad)
    : m_pfad(std::move(pfad))
{
}

bool SqlListe::laden()
{
    // The return is true when the file was read, and also when it does not exist, so a missing
    // sql.dat counts as an empty list. The report keeps a note of what a huge or damaged file
    // lost, and whether lines past the limits were left out.
    bool ok = false;
    klang::ReadReport bericht;
    m_eintraege = klang::readLinesBounded(m_pfad, &ok, &bericht);
    m_hinweis = bericht.hinweis(QStringLiteral("sql.dat"));
    m_restAusgelassen = bericht.restLeftOut;
    return ok || !QFile::exists(m_pfad);
}

namespace {

// Why the statement would be missing from the list at the next opening of the file at pfad
// with eintraege read from it, in German; "" when it would be listed.
QString nichtGelistet(const QString& pfad, qsizetype eintraege, bool restAusgelassen, const QString& anweisung)
{
    const klang::ReadLimits grenzen = klang::limitsFor(pfad);
    const QLocale deutsch(QLocale::German);
    QByteArray bytes;
    // The statement is measured in the bytes it would be written as: Windows-1252, or UTF-8 when
    // the conversion fails.
    if (!klang::toWindows1252(anweisung, &bytes))
        bytes = anweisung.toUtf8();
    if (bytes.size() > grenzen.maxLineBytes)
        return QStringLiteral("Die Anweisung ist länger als %1 KB; so lange Einträge liest die Liste nicht.")
            .arg(deutsch.toString(grenzen.maxLineBytes / 1024));
    // The +2 is the CRLF line end. Example: with 10 bytes left below maxBytes, a 9-byte statement
    // needs 11 and is refused.
    if (restAusgelassen || eintraege >= grenzen.maxLines || QFileInfo(pfad).size() + bytes.size() + 2 > grenzen.maxBytes)
        return QStringLiteral("„sql.dat“ hält schon so viel, wie die Liste liest (höchstens %1 Einträge und %2 MB); "
                              "eine weitere Anweisung stünde beim nächsten Öffnen nicht darin. Löschen Sie zuerst "
                              "Einträge, die Sie nicht mehr brauchen.")
            .arg(deutsch.toString(grenzen.maxLines), deutsch.toString(grenzen.maxBytes / (1024 * 1024)));
    return {};
}

} // namespace

bool SqlListe::enthaelt(const QString& anweisung) const
{
    return m_eintraege.contains(anweisung, Qt::CaseSensitive);
}

bool SqlListe::hinzufuegen(const QString& anweisung)
{
    m_grund.clear();
    // An empty or duplicate statement returns false with m_grund left empty.
    if (anweisung.isEmpty() || enthaelt(anweisung))
        return false;
    m_grund = nichtGelistet(m_pfad, m_eintraege.size(), m_restAusgelassen, anweisung);
    if (!m_grund.isEmpty())
        return false;
    // Appended at the end: a long list is neither read nor rewritten again for one statement.
    if (!klang::appendLineInPlace(m_pfad, anweisung, klang::LineFormat::Windows1252Crlf)
        && (klang::wasCutOnRead(m_pfad)
            || !klang::appendLines(m_pfad, {anweisung}, klang::LineFormat::Windows1252Crlf)))
        return false;
    m_eintraege << anweisung;
    return true;
}

bool SqlListe::entfernen(int index)
{
    m_grund.clear();
    if (index < 0 || index >= m_eintraege.size())
        return false;
    // A copy is edited so that m_eintraege changes only after the file was written.
    QStringList neu = m_eintraege;
    neu.removeAt(index);
    return speichern(neu);
}

bool SqlListe::istAusfuehrung(const QString& anweisung)
{
    // This is a case-sensitive substring test anywhere in the text: "select * into x" counts as an
    // execution, "UPDATE t" does not.
    return anweisung.contains(QLatin1String("into")) || anweisung.contains(QLatin1String("update"));
}

bool SqlListe::speichern(const QStringList& neu)
{
    // Removal rewrites the whole file from the entries in memory, so a file cut on read is never
    // written this way.
    if (klang::wasCutOnRead(m_pfad)) {
        // Written from what was read, the left-out statements would be gone.
        m_grund = m_hinweis.isEmpty() ? QStringLiteral("„sql.dat“ wurde nur zum Teil gelesen und wird nicht überschrieben.")
                                      : m_hinweis;
        return false;
    }
    if (!klang::writeLines(m_pfad, neu, klang::LineFormat::Windows1252Crlf))
        return false;
    m_eintraege = neu;
    return true;
}

namespace {
// Colours are given in BGR order, as colorFromBgr expects.
constexpr quint32 Hintergrund = 0xF4EAE3;
constexpr quint32 Verlaufsende = 0xDEC9AD;
int twipsOption(const char* key, int standard)
{
    // The stored option is read as text with standard as its default, and standard is also handed
    // to zahlOder as the fallback.
    return zahlOder(option(QString::fromLatin1(key), QString::number(standard)), standard);
}
} // namespace

SQLform::SQLform(const QString& SQLAnweisung, QWidget* parent)
    : QDialog(parent)
    , m_liste(klang::programmPfad() + QStringLiteral("sql.dat"))
{
    setObjectName(QStringLiteral("SQLform"));
    setWindowTitle(QStringLiteral("SQL"));
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    setSizeGripEnabled(true);
    Label1 = erzeugen<QLabel>(this, QStringLiteral("Label1"), tw(120, 120, 3000, 255));
    Label1->setText(QStringLiteral("SQL-Anweisung eingeben:"));
    TextSQL = erzeugen<QLineEdit>(this, QStringLiteral("TextSQL"), tw(120, 400, 9920, 330));
    // A statement of the list is taken whole, however long (Qt's default limit is 32,767).
    TextSQL->setMaxLength(int(klang::SqlListLimits.maxLineBytes));
    ListSQL = erzeugen<QListWidget>(this, QStringLiteral("ListSQL"), tw(120, 840, 9920, 3900));
    ListSQL->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListSQL->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    optSql0 = erzeugen<QRadioButton>(this, QStringLiteral("optSql_0"), tw(120, 4860, 1800, 255));
    optSql0->setText(QStringLiteral("RecordSource"));
    optSql0->setChecked(true);
    optSql1 = erzeugen<QRadioButton>(this, QStringLiteral("optSql_1"), tw(2040, 4860, 1800, 255));
    optSql1->setText(QStringLiteral("Execute"));
    // Each row gives the member to fill, its object name, caption, tooltip and left edge in twips.
    // Auto-default is off so that no button becomes the default on focus; Return in the edit line
    // is handled by the event filter instead.
    const struct { QPushButton** knopf; const char* name; const char* text; const char* tip; int links; } knoepfe[] = {
        {&CommandUebernehmen, "CommandUebernehmen", "&Übernehmen", " SQL-Befehl in Liste eintragen ", 4200},
        {&CommandLoeschen, "CommandLoeschen", "&Löschen", " markierten Eintrag der Liste löschen ", 5640},
        {&CommandOK, "CommandOK", "&OK", " SQL-Befehl ausführen ", 7080},
        {&CommandExit, "CommandExit", "E&xit ", " Exit ", 8520}};
    for (const auto& k : knoepfe) {
        *k.knopf = erzeugen<QPushButton>(this, QString::fromLatin1(k.name), tw(k.links, 4800, 1320, 360));
        (*k.knopf)->setText(QString::fromUtf8(k.text));
        (*k.knopf)->setToolTip(QString::fromUtf8(k.tip));
        (*k.knopf)->setAutoDefault(false);
    }
    staBar = new QStatusBar(this);
    staBar->setObjectName(QStringLiteral("staBar"));
    staBar->setSizeGripEnabled(false);

    connect(ListSQL, &QListWidget::itemClicked, this, [this] { ListSQL_Click(); });
    connect(CommandUebernehmen, &QPushButton::clicked, this, &SQLform::CommandUebernehmen_Click);
    connect(CommandLoeschen, &QPushButton::clicked, this, &SQLform::CommandLoeschen_Click);
    connect(CommandOK, &QPushButton::clicked, this, &SQLform::CommandOK_Click);
    connect(CommandExit, &QPushButton::clicked, this, &SQLform::CommandExit_Click);
    // The filters swallow quotes and Return in the edit line and give the list its Delete key.
    TextSQL->installEventFilter(this);
    ListSQL->installEventFilter(this);

    // Stored placement and the program font of the edit line and the list.
    using klang::vb::twipsToPixels;
    // The stored place may lie off every screen (a monitor since removed): the dialog comes
    // back wholly on one.
    kit::gespeichertePlatzieren(this, QRect(twipsToPixels(twipsOption("SQLformleft", 0)),
                                            twipsToPixels(twipsOption("SQLformTop", 0)),
                                            twipsToPixels(twipsOption("SQLformwidth", 10650)),
                                            twipsToPixels(twipsOption("SQLformheight", 7170))));
    QFont schrift = TextSQL->font();
    schrift.setFamily(option(QStringLiteral("ProgSchriftName"), QStringLiteral("Segoe UI")));
    // The size is only applied when schriftGroesse yields a positive value, so the edit line
    // otherwise keeps its own size.
    const double groesse = schriftGroesse(option(QStringLiteral("ProgSchriftSize"), QStringLiteral("10")));
    if (groesse > 0)
        schrift.setPointSizeF(groesse);
    TextSQL->setFont(schrift);
    ListSQL->setFont(schrift);

    // A failed read is reported, but the dialog still opens with whatever was read.
    if (!m_liste.laden())
        kit::Fehlermeldung(this, QStringLiteral("SQLform_Laden"),
                           QStringLiteral("Die Datei \"sql.dat\" konnte nicht gelesen werden."));
    listeZeigen();
    staBar->showMessage(m_liste.hinweis()); // what of a huge or damaged file was left out
    TextSQL->setText(SQLAnweisung);
}

// The list is rebuilt from the entries in their order, so a list row is also the entry index that
// entfernen takes.
void SQLform::listeZeigen()
{
    ListSQL->clear();
    ListSQL->addItems(m_liste.eintraege());
}

void SQLform::ListSQL_Click()
{
    QListWidgetItem* item = ListSQL->currentItem();
    if (!item)
        return;
    TextSQL->setText(item->text());
    (SqlListe::istAusfuehrung(item->text()) ? optSql1 : optSql0)->setChecked(true);
    TextSQL->setFocus();
}

void SQLform::CommandUebernehmen_Click()
{
    const QString text = TextSQL->text();
    if (text.isEmpty())
        return;
    // A duplicate gets a notice rather than an error, and the list stays as it is.
    if (m_liste.enthaelt(text)) {
        kit::MsgFenn(this, QStringLiteral("Der Eintrag ist schon vorhanden!\r\n\r\n") + text, 1, 0,
                     QStringLiteral("Hinweis"), 1, kit::DialogBackColor, kit::DialogForeColor);
        return;
    }
    if (!m_liste.hinzufuegen(text)) {
        schreibfehler();
        return;
    }
    listeZeigen();
}

void SQLform::CommandLoeschen_Click()
{
    QListWidgetItem* item = ListSQL->currentItem();
    if (!item)
        return;
    // The answer is the text of the button pressed; only "Ja" deletes.
    const QString antwort = kit::MsgFenn(
        this, item->text() + QStringLiteral("\r\n\r\nSoll die SQL-Anweisung gelöscht werden?"), 22, 1,
        QStringLiteral("Quarzwerk"), 1, kit::DialogBackColor, kit::DialogForeColor);
    if (antwort == QLatin1String("Ja"))
        eintragEntfernen();
}

// This is shared by the Löschen button, which asks first, and the Delete key in the list, which
// does not.
void SQLform::eintragEntfernen()
{
    const int index = ListSQL->currentRow();
    // The emptied edit line and the rebuilt list only follow a successful write.
    if (index < 0 || !ListSQL->currentItem())
        return;
    if (!m_liste.entfernen(index)) {
        schreibfehler();
        return;
    }
    TextSQL->clear();
    listeZeigen();
}

void SQLform::schreibfehler()
{
    // The reason is added only when SqlListe gave one, for instance a full file or one read in
    // part.
    const QString grund = m_liste.grund();
    kit::Fehlermeldung(this, QStringLiteral("SQLform_Speichern"),
                       QStringLiteral("Die Datei \"sql.dat\" konnte nicht geschrieben werden.")
                           + (grund.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + grund));
}

void SQLform::CommandOK_Click()
{
    // The caller reads the statement from m_anweisung after accept; Exit leaves it empty.
    m_anweisung = TextSQL->text();
    accept();
}

void SQLform::CommandExit_Click()
{
    m_anweisung.clear();
    reject();
}

bool SQLform::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TextSQL && event->type() == QEvent::KeyPress) {
        // The quote is matched by its text, so it is caught on any keyboard layout.
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->text() == QLatin1String("'") || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            return true; // neither a quote nor a line break goes into a statement
    }
    if (watched == TextSQL && event->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(event);
        // OK is triggered on the release of Return, and not for auto-repeat, so holding the key
        // runs it once.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !k->isAutoRepeat()) {
            CommandOK_Click();
            return true;
        }
    }
    // Delete removes the current entry without a question.
    if (watched == ListSQL && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        eintragEntfernen();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SQLform::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The margin is 70 twips. The edit line keeps at least 50 px and the list at least 40 px.
    const int rand = klang::vb::twipsToPixels(70);
    const int sb = staBar->sizeHint().height();
    staBar->setGeometry(0, height() - sb, width(), sb);
    TextSQL->resize(std::max(width() - TextSQL->x() - rand, 50), TextSQL->height());
    // Buttons and options sit below the list.
    const int knopfHoehe = CommandOK->height();
    // Buttons and options share one row above the status bar; those shorter than a button are
    // centred on its height. Example: height 500, status bar 20, button 24 and margin 5 give a row
    // top of 451.
    const int knopfOben = height() - sb - knopfHoehe - rand;
    for (QWidget* w : {static_cast<QWidget*>(CommandUebernehmen), static_cast<QWidget*>(CommandLoeschen),
                       static_cast<QWidget*>(CommandOK), static_cast<QWidget*>(CommandExit),
                       static_cast<QWidget*>(optSql0), static_cast<QWidget*>(optSql1)})
        w->move(w->x(), knopfOben + (w->height() < knopfHoehe ? (knopfHoehe - w->height()) / 2 : 0));
    ListSQL->setGeometry(ListSQL->x(), ListSQL->y(), TextSQL->width(),
                         std::max(knopfOben - rand - ListSQL->y(), 40));
}

void SQLform::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The gradient runs from the background colour at the top to the end colour at the bottom.
    QLinearGradient verlauf(0, 0, 0, height());
    verlauf.setColorAt(0, klang::vb::colorFromBgr(Hintergrund));
    verlauf.setColorAt(1, klang::vb::colorFromBgr(Verlaufsende));
    p.fillRect(rect(), verlauf);
}

void SQLform::done(int result)
{
    // A minimized dialog's geometry is not stored, so the last normal placement is kept.
    if (!isMinimized()) {
        using klang::vb::pixelsToTwips;
        setOption(QStringLiteral("SQLformLeft"), QString::number(pixelsToTwips(x())));
        setOption(QStringLiteral("SQLformTop"), QString::number(pixelsToTwips(y())));
        setOption(QStringLiteral("SQLformheight"), QString::number(pixelsToTwips(height())));
        setOption(QStringLiteral("SQLformwidth"), QString::number(pixelsToTwips(width())));
    }
    QDialog::done(result);
}

} // namespace klang::player
