// The main window's commands that hand something to the desktop or the clipboard: record and
// list copy, the program font, the tool bar, the family's programs, web pages and links.

#include "player/catalogue/Ausgabebox.h"
#include "player/catalogue/Einstellungen.h"
#include "player/catalogue/Felder.h"
#include "player/catalogue/Weblinks.h"
#include "player/catalogue/Zwischenablage.h"

#include "kit/MsgFenn.h"
#include "platform/background/Hintergrund.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/richtext/Rtf.h"
#include "platform/shell/Paths.h"
#include "platform/shell/Shell.h"
#include "platform/vbcompat/VbCompat.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace klang::player {

namespace {

// Right and middle releases over the tool-bar buttons, and clicks on the shop-search captions.
class Befehlsfilter : public QObject
{
public:
    // The filter is parented to the window, so Qt deletes it with the window. It keeps a raw
    // pointer back to that window so it can call the window's handlers.
    Befehlsfilter(Ausgabebox* fenster)
        : QObject(fenster)
        , m_fenster(fenster)
    {
    }
    // Maps each watched tool-bar button widget to its index in cmdButton. That index is what
    // cmdButton_MouseUp receives back.
    QHash<QObject*, int> knoepfe;
    // Maps each watched caption label to its index in Bez. That index is the value Bez_Click
    // receives.
    QHash<QObject*, int> beschriftungen;

protected:
    // A non-left release on a button is consumed (returns true) and routed to cmdButton_MouseUp. A
    // left release on a caption calls Bez_Click but still returns false, so the label's own
    // handling goes on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Presses, moves and every other event pass through untouched.
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* maus = static_cast<QMouseEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        // The position is in the watched widget's coordinates, so its own rect decides whether the
        // release was over it. A press dragged off the widget before release does nothing.
        if (!w || !w->rect().contains(maus->position().toPoint()))
            return false;
        // Left releases are left to the tool button, which fires its action's triggered signal
        // itself.
        if (knoepfe.contains(watched) && maus->button() != Qt::LeftButton) {
            m_fenster->cmdButton_MouseUp(knoepfe.value(watched), maus->button());
            return true;
        }
        if (beschriftungen.contains(watched) && maus->button() == Qt::LeftButton)
            m_fenster->Bez_Click(beschriftungen.value(watched));
        return false;
    }

private:
    Ausgabebox* m_fenster;
};

// Holds the bounding box of the grid's selection plus the rows the selection actually covers. A
// value of -1 in every bound means there is no current cell and no selection.
struct Auswahl
{
    int zeileA = -1, zeileB = -1, spalteA = -1, spalteB = -1;
    QList<int> zeilen; // exactly the selected rows (a Ctrl-click selection has gaps)
};

// Starts from the current cell, then widens the box over every selection range. Example: current
// cell (5,2) with ranges rows 3–4 col 1 and row 8 cols 0–3 gives rows 3..8, columns 0..3 and
// zeilen {3,4,8}; row 5 is not in zeilen.
Auswahl gridAuswahl(const QTableView* grid)
{
    Auswahl a;
    const QModelIndex aktuell = grid->currentIndex();
    a.zeileA = a.zeileB = aktuell.row();
    a.spalteA = a.spalteB = aktuell.column();
    // The selection's ranges, not its cells: a whole catalogue selected has millions of cells.
    const QItemSelection markiert = grid->selectionModel() ? grid->selectionModel()->selection() : QItemSelection{};
    for (const QItemSelectionRange& b : markiert) {
        // With no current cell, the first range seeds the bounds, since min against -1 would keep
        // -1.
        if (a.zeileA < 0) {
            a.zeileA = a.zeileB = b.top();
            a.spalteA = a.spalteB = b.left();
        }
        a.zeileA = std::min(a.zeileA, b.top());
        a.zeileB = std::max(a.zeileB, b.bottom());
        a.spalteA = std::min(a.spalteA, b.left());
        a.spalteB = std::max(a.spalteB, b.right());
        // Rows are appended range by range in selection order, unsorted. Ranges that share rows in
        // different columns add the same row twice.
        for (int r = b.top(); r <= b.bottom(); ++r)
            a.zeilen << r;
    }
    // Without a selection, the current row alone counts; with neither, zeilen stays empty.
    if (markiert.isEmpty() && a.zeileA >= 0)
        a.zeilen << a.zeileA;
    return a;
}

// QTextCursor::selectedText marks paragraph and line breaks with Unicode separators, not '\n'.
// Both are turned into newlines so the clipboard gets ordinary lines.
QString auswahlText(const QTextCursor& cursor)
{
    QString t = cursor.selectedText();
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
    return t;
}

// The text the translation and writing services get: the selection of the songs or of a
// rich-text pane last focused, else its whole text. Nothing to hand over leaves the user's
// clipboard as it is.
void dienstText(Ausgabebox* fenster)
{
    // LetzterFokus holds the object name of the widget last focused. Only the three names checked
    // here lead to a copy.
    const QString& name = fenster->LetzterFokus;
    if (name != QLatin1String("TextSongs") && name != QLatin1String("rtfInfo") && name != QLatin1String("rtfSonstiges"))
        return;
    auto* box = fenster->findChild<richtext::RichTextBox*>(name);
    if (!box)
        return;
    // The selection wins, an empty selection falls back to the whole text, and an empty pane
    // copies nothing.
    QString text = auswahlText(box->textCursor());
    if (text.isEmpty())
        text = box->toPlainText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

} // namespace

// Wires menu actions, tool buttons and captions to their handlers by object name or index.
// Anything missing is skipped silently, so a renamed object just loses its command.
void Ausgabebox::befehleVerbinden()
{
    // findChild returns null for an unknown name, and then no connection is made.
    auto menue = [this](const char* name, void (Ausgabebox::*handler)()) {
        if (QAction* a = findChild<QAction*>(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, handler);
    };
    menue("mnuKopieren", &Ausgabebox::mnuKopieren_Click);
    menue("mnuKopierenListe", &Ausgabebox::mnuKopierenListe_Click);
    menue("mnuProgSchrift", &Ausgabebox::mnuProgSchrift_Click);
    menue("mnuKlangtruhe", &Ausgabebox::mnuKlangtruhe_Click);
    menue("mnuReadMe", &Ausgabebox::mnuReadMe_Click);
    menue("MenuVerzeichnis", &Ausgabebox::MenuVerzeichnis_Click);
    menue("mnuFAQ", &Ausgabebox::mnuFAQ_Click);
    menue("mnuNutzungslizenz", &Ausgabebox::mnuNutzungslizenz_Click);
    menue("mnuWebsiteAufrufen", &Ausgabebox::mnuWebsiteAufrufen_Click);
    menue("mnuUpdateSuchen", &Ausgabebox::mnuUpdateSuchen_Click);
    menue("mnuTranslation", &Ausgabebox::mnuTranslation_Click);
    menue("mnuDeeplWrite", &Ausgabebox::mnuDeeplWrite_Click);
    menue("mnuWeblink", &Ausgabebox::mnuWeblink_Click);

    // The left button arrives as the action's trigger; the filter passes the others on.
    auto* filter = new Befehlsfilter(this);
    if (QToolBar* leiste = findChild<QToolBar*>(QStringLiteral("cmdButtonLeiste"))) {
        // Suppresses the tool bar's context menu so a right release reaches the filter instead of
        // opening a menu.
        leiste->setContextMenuPolicy(Qt::PreventContextMenu);
        // Empty slots are skipped. Each button's stored index is its position in cmdButton.
        for (int i = 0; i < cmdButton.size(); ++i) {
            if (!cmdButton[i])
                continue;
            if (QWidget* knopf = leiste->widgetForAction(cmdButton[i])) {
                filter->knoepfe.insert(knopf, i);
                knopf->installEventFilter(filter);
            }
        }
    }
    // Guards against indices beyond cmdButton's end and against empty slots before connecting the
    // left-click trigger.
    auto knopf = [this](int index, void (Ausgabebox::*handler)()) {
        if (index < cmdButton.size() && cmdButton[index])
            connect(cmdButton[index], &QAction::triggered, this, handler);
    };
    // A left click on button 14 shows the playlist; its right click loads one through
    // cmdButton_MouseUp instead.
    knopf(14, &Ausgabebox::mnuPlaylistAnzeigen_Click);
    knopf(17, &Ausgabebox::mnuKlangtruhe_Click);
    knopf(18, &Ausgabebox::mnuWeblink_Click);
    knopf(19, &Ausgabebox::mnuTranslation_Click);
    knopf(20, &Ausgabebox::mnuDeeplWrite_Click);

    // Only captions 0, 1 and 8 act as shop-search links. Bez.value returns null for a missing
    // index, so absent labels are skipped.
    for (int i : {0, 1, 8}) {
        if (QLabel* l = Bez.value(i)) {
            filter->beschriftungen.insert(l, i);
            l->installEventFilter(filter);
        }
    }
}

// Button 14 splits by mouse button: left shows the playlist, right loads one, and middle does
// nothing. Every other valid button runs its action as a left click would; for example, a middle
// release on button 17 starts the same handler as a left click.
void Ausgabebox::cmdButton_MouseUp(int index, Qt::MouseButton knopf)
{
    if (index == 14) {
        if (knopf == Qt::LeftButton)
            mnuPlaylistAnzeigen_Click();
        else if (knopf == Qt::RightButton)
            mnuPlaylistLaden_Click();
        return;
    }
    // Out-of-range indices and empty slots are ignored.
    if (index >= 0 && index < cmdButton.size() && cmdButton[index])
        cmdButton[index]->trigger();
}

// --- clipboard -----------------------------------------------------------------------------

namespace {
// The stored values, rich-text fields as their whole plain text (the cells show a one-line start).
QString gespeicherterWert(const QString& feld, const QString& wert)
{
    // Fields flagged by istRichTextFeld hold RTF and are turned into their full plain text. All
    // other values pass unchanged.
    return istRichTextFeld(feld) ? richtext::rtfToPlainText(wert) : wert;
}
} // namespace

namespace {
// The long part of a copy runs off the window's thread (Esc gives it up); true when the text
// is there, otherwise the user has been told why there is none.
bool kopieren(QWidget* fenster, const Kopierauftrag& auftrag, const QString& titel, Kopierauftrag::Ergebnis* e)
{
    // The result is written into *e, which the lines below read once imHintergrund returns. The
    // abort flag is handed to erstellen so the work can stop.
    klang::imHintergrund([&](const std::atomic_bool& abbrechen) { *e = auftrag.erstellen(&abbrechen); },
                         klang::Hintergrund{QStringLiteral("Kopieren in die Zwischenablage ..."), true});
    // Only an error is reported; an abort by the user ends with no message.
    if (e->fehler.isError())
        kit::Fehlermeldung(fenster, titel, e->fehler.description + QStringLiteral(" Es wurde nichts kopiert."),
                           e->fehler.number);
    // Both an error and an abort count as failure, so the caller leaves the clipboard alone.
    return !e->fehler.isError() && !e->abgebrochen;
}
} // namespace

// Copies the records of the selected row span as one text, adding the cover picture when Bild1
// shows one. The confirmation appears only after the clipboard is set.
void Ausgabebox::mnuKopieren_Click()
{
    vb::HourglassGuard sanduhr;
    // Only the row span zeileA..zeileB goes to tontraeger, not the exact rows. With no current
    // cell and no selection, both bounds are -1.
    const Auswahl a = gridAuswahl(MSFlexGrid1);
    // Rich-text fields as their whole plain text, not the one-line start the cells show.
    Kopierauftrag::Ergebnis e;
    if (!kopieren(this, Kopierauftrag::tontraeger(*MSFlexGrid1->model(), a.zeileA, a.zeileB, gespeicherterWert),
                  QStringLiteral("Ausgabebox_mnuKopieren_Click"), &e))
        return;
    QImage bild;
    // The picture goes along only when a row is selected or current and Bild1 holds a pixmap.
    // Otherwise an empty QImage is passed.
    if (a.zeileA >= 0 && !Bild1->pixmap().isNull())
        bild = Bild1->pixmap().toImage();
    // The clipboard is set once, when everything is ready: a failure keeps the user's own.
    QApplication::clipboard()->setMimeData(zwischenablageDaten(e.text, QString(), bild));
    kit::MsgFenn(this, QStringLiteral("Tonträger in die Zwischenablage kopiert!"), 1, 0,
                 QStringLiteral("Tonträger kopieren"), 1, kit::DialogBackColor, kit::DialogForeColor);
}

// Copies only the rows in zeilen, so a Ctrl-click selection with gaps copies nothing between its
// parts. The columns run from spalteA to spalteB, the copy carries plain text and HTML, and no
// confirmation is shown.
void Ausgabebox::mnuKopierenListe_Click()
{
    vb::HourglassGuard sanduhr;
    const Auswahl a = gridAuswahl(MSFlexGrid1);
    Kopierauftrag::Ergebnis e;
    if (kopieren(this, Kopierauftrag::liste(*MSFlexGrid1->model(), a.zeilen, a.spalteA, a.spalteB, gespeicherterWert),
                 QStringLiteral("Ausgabebox_mnuKopierenListe_Click"), &e))
        QApplication::clipboard()->setMimeData(zwischenablageDaten(e.text, e.html));
}

// --- program font --------------------------------------------------------------------------

void Ausgabebox::mnuProgSchrift_Click()
{
    // Shows the stored font name and size before the dialog, with defaults when none is stored
    // yet.
    const QString name = option(QStringLiteral("ProgSchriftName"), QStringLiteral("Segoe UI"));
    const QString groesse = option(QStringLiteral("ProgSchriftSize"), QStringLiteral("12"));
    kit::MsgFenn(this, QStringLiteral("Schriftname: ") + name + QStringLiteral("\r\nSchriftgröße: ") + groesse, 1, 0,
                 QStringLiteral("Programm-Schriftart"), 1, kit::DialogBackColor, kit::DialogForeColor);
    QFont schrift = TextBand->font();
    bool ok = false;
    // When schriftDialog is set, it is used instead of QFontDialog, and its return value tells
    // whether a font was chosen.
    if (schriftDialog)
        ok = schriftDialog(schrift);
    else
        schrift = QFontDialog::getFont(&ok, schrift, this);
    // Cancelling is reported as an error and leaves the options and widgets unchanged.
    if (!ok) {
        kit::Fehlermeldung(this, QStringLiteral("Ausgabebox_mnuProgSchrift_Click"),
                           QStringLiteral("Abbrechen wurde ausgewählt."), 32755);
        return;
    }
    // The size is stored as text through schriftGroesseText, the same option that is read back
    // above with "12" as default.
    setOption(QStringLiteral("ProgSchriftName"), schrift.family());
    setOption(QStringLiteral("ProgSchriftSize"), schriftGroesseText(schrift.pointSizeF()));
    // The songs text and the rich-text panes take the font at the next start.
    for (QWidget* w : std::initializer_list<QWidget*>{TextBand, TextKaufdatum, TextLPTitel, TextPreis, TextMedium,
                                                     TextPlattenfirma, TextBestellNr, TextInfo, TextStil,
                                                     TextMusikpfad, cboBildpfad, MSFlexGrid1, lvwPlaylist}) {
        // Only family and point size are taken over, so each widget keeps its own weight and
        // style.
        QFont f = w->font();
        f.setFamily(schrift.family());
        f.setPointSizeF(schrift.pointSizeF());
        w->setFont(f);
    }
    // Row height follows the new font: the grid's line height plus 4 pixels.
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(MSFlexGrid1->font()).height() + 4);
}

// --- the family's programs, read-me, folder ------------------------------------------------

void Ausgabebox::mnuKlangtruhe_Click()
{
    QString fehlerText;
    // On failure, fehlerText carries the reason shown in the message, and the player stays open.
    if (!klang::startSiblingProgram(QStringLiteral("Klangtruhe"), {}, &fehlerText)) {
        kit::Fehlermeldung(this, QStringLiteral("Ausgabebox_mnuKlangtruhe_Click"), fehlerText, 53);
        return;
    }
    // The archive program takes over: the player saves and closes.
    MenuBeenden_Click();
}

// Checks existence, then that it is a readable file, then that the desktop has a program for it,
// each with its own message.
void Ausgabebox::mnuReadMe_Click()
{
    const QString titel = QStringLiteral("Ausgabebox_mnuReadme_Click");
    const QString datei = klang::programmDatei(QStringLiteral("readme.txt"));
    const QFileInfo info(datei);
    if (!info.exists()) {
        kit::Fehlermeldung(this, titel, QStringLiteral("Datei nicht gefunden: ") + datei, 53);
        return;
    }
    if (!info.isFile() || !info.isReadable()) {
        kit::Fehlermeldung(this, titel, QStringLiteral("Die Datei kann nicht gelesen werden: ") + datei, 75);
        return;
    }
    // The desktop's opener starts on its own and says nothing when it finds no program, so
    // the association is looked up first.
    QString verweigert;
    // A missing association skips openUrl altogether and gets the generic error. A reason filled
    // into verweigert by openUrl is shown as a warning instead.
    if (klang::associatedProgram(datei).isEmpty() || !klang::openUrl(QUrl::fromLocalFile(datei), &verweigert)) {
        if (!verweigert.isEmpty())
            kit::MsgFenn(this, verweigert, 3, 0, titel, 1, kit::WarningBackColor, kit::DialogForeColor);
        else
            kit::Fehlermeldung(this, titel, QStringLiteral("Für die Datei ist kein Programm eingerichtet: ") + datei, 31);
    }
}

void Ausgabebox::MenuVerzeichnis_Click()
{
    // An empty music path falls back to ProgrammPfad.
    const QString ordner = TextMusikpfad->text().isEmpty() ? ProgrammPfad : TextMusikpfad->text();
    const QString titel = QStringLiteral("Ausgabebox_MenuVerzeichnis_Click");
    QString verweigert;
    // On failure, a non-empty verweigert is shown as a warning. A failure without a reason gets
    // the error naming the folder.
    if (klang::openUrl(QUrl::fromLocalFile(ordner), &verweigert))
        return;
    if (!verweigert.isEmpty()) // the field names a program or installer, not a folder
        kit::MsgFenn(this, verweigert, 3, 0, titel, 1, kit::WarningBackColor, kit::DialogForeColor);
    else
        kit::Fehlermeldung(this, titel, QStringLiteral("Der Ordner konnte nicht angezeigt werden: ") + ordner, 5);
}

// --- web pages and links -------------------------------------------------------------------

void Ausgabebox::dienstSeiteOeffnen(const QString& adresse)
{
    // The result is discarded, so any failure to open is silent.
    klang::openUrl(QUrl(adresse)); // a failed open says nothing
}

// The three help pages differ only in the address weblinks supplies.
void Ausgabebox::mnuFAQ_Click() { dienstSeiteOeffnen(weblinks::faqSeite()); }
void Ausgabebox::mnuNutzungslizenz_Click() { dienstSeiteOeffnen(weblinks::nutzungslizenzSeite()); }
void Ausgabebox::mnuWebsiteAufrufen_Click() { dienstSeiteOeffnen(weblinks::produktSeite()); }

void Ausgabebox::mnuUpdateSuchen_Click()
{
    // The shown version falls back to a fixed string when the application has none set.
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QStringLiteral("2026.7.382");
    const QString antwort = kit::MsgFenn(this, QStringLiteral("aktuelle Version: ") + version, 11, 0,
                                         QStringLiteral("Programminformation"), 1, kit::DialogBackColor,
                                         kit::DialogForeColor);
    // Only an "Ok" answer opens the page. The address comes from the Update option, with
    // downloadSeite as its default, and passes linkOeffnen's check.
    if (antwort == QLatin1String("Ok"))
        linkOeffnen(option(QStringLiteral("Update"), weblinks::downloadSeite()));
}

void Ausgabebox::mnuTranslation_Click()
{
    // The page opens first and the text goes on the clipboard after, ready to paste there. If no
    // eligible pane was last focused, the clipboard is untouched.
    dienstSeiteOeffnen(weblinks::uebersetzungsSeite());
    dienstText(this);
}

void Ausgabebox::mnuDeeplWrite_Click()
{
    // Same order as the translation command, but with the writing page.
    dienstSeiteOeffnen(weblinks::schreibSeite());
    dienstText(this);
}

void Ausgabebox::Bez_Click(int index)
{
    // shopSuchtext builds the search from the caption index and the band, title and order number
    // fields. An empty result means nothing opens.
    const QString suchtext =
        weblinks::shopSuchtext(index, TextBand->text(), TextLPTitel->text(), TextBestellNr->text());
    if (!suchtext.isEmpty())
        klang::openUrl(QUrl(weblinks::shopAdresse(suchtext), QUrl::TolerantMode));
}

// Returns the selection of the widget named by LetzterFokus. Line edits and editable combo boxes
// give their selected text, rich-text panes their selection with newlines, filTrack its current
// item and the grid its current cell. Any other name or a missing widget yields an empty string.
QString Ausgabebox::markierterText() const
{
    static const QStringList zeilen{
        QStringLiteral("TextBand"),  QStringLiteral("TextLPTitel"),      QStringLiteral("TextMedium"),
        QStringLiteral("TextStil"),  QStringLiteral("TextInfo"),         QStringLiteral("TextPlattenfirma"),
        QStringLiteral("TextBestellNr"), QStringLiteral("TextPreis"),    QStringLiteral("TextKaufdatum"),
        QStringLiteral("TextMusikpfad"), QStringLiteral("cboBildpfad"),  QStringLiteral("cboEbook"),
        QStringLiteral("txtSuchen")};
    static const QStringList rtf{QStringLiteral("TextSongs"), QStringLiteral("txtSongText"), QStringLiteral("rtfLinks"),
                                 QStringLiteral("rtfInfo"), QStringLiteral("rtfSonstiges")};
    if (zeilen.contains(LetzterFokus)) {
        QObject* o = findChild<QObject*>(LetzterFokus);
        // A combo box without a line edit has no selection to give.
        if (auto* box = qobject_cast<QComboBox*>(o))
            return box->lineEdit() ? box->lineEdit()->selectedText() : QString();
        if (auto* zeile = qobject_cast<QLineEdit*>(o))
            return zeile->selectedText();
        return QString();
    }
    if (rtf.contains(LetzterFokus)) {
        if (auto* box = findChild<richtext::RichTextBox*>(LetzterFokus))
            return auswahlText(box->textCursor());
        return QString();
    }
    if (LetzterFokus == QLatin1String("filTrack"))
        return filTrack->currentItem() ? filTrack->currentItem()->text() : QString();
    if (LetzterFokus == QLatin1String("MSFlexGrid1"))
        return MSFlexGrid1->currentIndex().data().toString();
    return QString();
}

// Every link started from here passes sichererLink first. An invalid result means the link was
// rejected, and grund, shown as a warning, says why.
void Ausgabebox::linkOeffnen(const QString& link)
{
    QString grund;
    const QUrl url = weblinks::sichererLink(link, &grund);
    if (!url.isValid()) {
        kit::MsgFenn(this, grund, 3, 0, QStringLiteral("Linkausführung"), 1, kit::WarningBackColor,
                     kit::DialogForeColor);
        return;
    }
    klang::openUrl(url); // no browser or mail program: nothing is said
}

// Takes the trimmed selection, lets linkArt classify it, and asks the user to confirm or edit the
// target before anything opens. An empty answer cancels in every case.
void Ausgabebox::mnuWeblink_Click()
{
    const QString text = markierterText().trimmed();
    const QString titel = QStringLiteral("Linkausführung");
    auto frage = [&](const QString& prompt, const QString& vorgabe) {
        return kit::InputFenn(this, prompt, titel, vorgabe, kit::DialogBackColor, kit::DialogForeColor);
    };
    switch (weblinks::linkArt(text)) {
    case weblinks::LinkArt::Web: {
        const QString antwort = frage(QStringLiteral("Diesen Link ausführen?"), text);
        if (!antwort.isEmpty())
            linkOeffnen(antwort);
        return;
    }
    case weblinks::LinkArt::Datei: {
        // dateiPfad turns the text into a local path. An empty result or a path that does not
        // exist stops here with a warning.
        const QString pfad = weblinks::dateiPfad(text);
        if (pfad.isEmpty() || !QFileInfo::exists(pfad)) {
            kit::MsgFenn(this, QStringLiteral("Datei nicht vorhanden oder Dateipfad ungültig!\r\n\r\n") + text, 3, 0,
                         QStringLiteral("Dateipfad"), 1, kit::WarningBackColor, kit::DialogForeColor);
            return;
        }
        // A file is opened with the program the desktop has for it, and only after asking.
        const QString antwort = frage(QStringLiteral("Diese Datei öffnen?"), text);
        if (!antwort.isEmpty())
            linkOeffnen(antwort);
        return;
    }
    case weblinks::LinkArt::Mail: {
        const QString antwort = frage(QStringLiteral("Eine eMail an diese Adresse senden?"), text);
        // The answer is an address, so mailLink turns it into a mail link before linkOeffnen
        // checks it.
        if (!antwort.isEmpty())
            linkOeffnen(weblinks::mailLink(antwort));
        return;
    }
    case weblinks::LinkArt::Text: {
        const QString antwort = frage(QStringLiteral("Diesen Text als Internet-Link ausführen?"), QStringLiteral("www.") + text);
        if (!antwort.isEmpty())
            linkOeffnen(antwort);
        return;
    }
    }
}

} // namespace klang::player
