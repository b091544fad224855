/*
 * A window that sends the text of its upper box to a translation service and puts the answer into
 * the lower box; it can also read aloud the marked text of whichever box had focus last.
 * Uebersetzer runs the request and answers through a callback. Vorleser speaks and likewise calls
 * back, and each callback clears the busy flag and restores the wait pointer that its starter set.
 * Geometry in twips, font, voice, tempo, service address and both languages are kept in the
 * settings. The constructor reads them through RegistryLesen; closeEvent writes the geometry and
 * languages back and cancels a running request.
 */
#include "player/auxiliary/frmTranslation.h"

#include "kit/FormPlatzieren.h"
#include "kit/Helpers.h"
#include "kit/MsgFenn.h"
#include "platform/settings/Settings.h"
#include "platform/vbcompat/VbCompat.h"
#include "player/auxiliary/Uebersetzung.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace klang::player {

using klang::vb::pixelsToTwips;
using klang::vb::twipsToPixels;

namespace {
const QString App = QStringLiteral("KlangtruhePlayer");
const QString Sektion = QStringLiteral("Options");

QString lesen(const QString& key, const QString& vorgabe)
{
    return klang::GetSetting(App, Sektion, key, vorgabe);
}

// A stored value that is no whole number gives the default, so "12px" reads as the default, not as
// 0.
int zahl(const QString& key, int vorgabe)
{
    bool ok = false;
    const int wert = lesen(key, QString::number(vorgabe)).trimmed().toInt(&ok);
    return ok ? wert : vorgabe;
}

void speichern(const QString& key, const QString& wert)
{
    klang::SaveSetting(App, Sektion, key, wert);
}

// The numeric value of an answer as a 16-bit whole number: leading digits count, the rest is 0.
int tempoWert(const QString& antwort)
{
    const QString t = antwort.trimmed();
    int ende = 0;
    // Example: " +7 schnell" keeps "+7" and gives 7, and "99999" gives 32767. "abc", a lone "-"
    // and a digit run too long for 64 bits all fail to parse and give 0.
    if (ende < t.size() && (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')))
        ++ende;
    while (ende < t.size() && t.at(ende).isDigit())
        ++ende;
    bool ok = false;
    const qint64 wert = t.left(ende).toLongLong(&ok);
    return ok ? int(qBound(qint64(-32768), wert, qint64(32767))) : 0;
}
// A run of more than 500 characters without a blank.
bool hatLangesWort(const QString& text)
{
    int lauf = 0;
    for (const QChar c : text) {
        // Each whitespace character restarts the run; the 501st non-space character in a row
        // answers true without scanning the rest.
        lauf = c.isSpace() ? 0 : lauf + 1;
        if (lauf > 500)
            return true;
    }
    return false;
}
} // namespace

frmTranslation::frmTranslation(Vorleser* vorleser, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_vorleser(vorleser)
    , m_uebersetzer(new Uebersetzer(this))
{
    // Without a reader from the caller, the window makes its own and owns it through
    // m_eigenerVorleser; a reader passed in is only pointed to.
    if (!m_vorleser) {
        auto eigener = std::make_unique<QtVorleser>();
        m_vorleser = eigener.get();
        m_eigenerVorleser = std::move(eigener);
    }
    setObjectName(QStringLiteral("frmTranslation"));
    setWindowTitle(QStringLiteral("Übersetzung"));
    // Closing only hides the window, so the same object with its texts can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    fraLogo = new QFrame(this);
    fraLogo->setObjectName(QStringLiteral("fraLogo"));
    auto* logoZeile = new QHBoxLayout(fraLogo);
    lblLogo = new QLabel(QStringLiteral("LibreTranslate"), fraLogo);
    lblLogo->setObjectName(QStringLiteral("lblLogo"));
    lblBez = new QLabel(QStringLiteral("nach"), fraLogo);
    lblBez->setObjectName(QStringLiteral("lblBez"));
    cboVon = new QComboBox(fraLogo);
    cboVon->setObjectName(QStringLiteral("cboVon"));
    cboNach = new QComboBox(fraLogo);
    cboNach->setObjectName(QStringLiteral("cboNach"));
    for (QComboBox* box : {cboVon, cboNach}) {
        // Editable with NoInsert: the user may type a language that is not in the list, and the
        // typed text is not added to it, but currentText returns it for translating and storing.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(20);
        kit::FeldOhneLaengengrenze(box->lineEdit()); // a stored language comes back whole on closing
    }
    cmdOK = new QPushButton(QStringLiteral(" &Übersetzen"), fraLogo);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    logoZeile->addWidget(lblLogo);
    logoZeile->addWidget(cboVon, 1);
    logoZeile->addWidget(lblBez);
    logoZeile->addWidget(cboNach, 1);
    logoZeile->addWidget(cmdOK);
    // Each button passes its index to cmdButton_Click: 0 clears, 1 reads aloud, 2 asks for the
    // voice, 3 closes.
    const char* texte[4] = {"&Leeren", "&Vorlesen", "&Stimme...", " Beenden "};
    for (int i = 0; i < 4; ++i) {
        cmdButton[i] = new QPushButton(QString::fromUtf8(texte[i]), fraLogo);
        cmdButton[i]->setObjectName(QStringLiteral("cmdButton_%1").arg(i));
        logoZeile->addWidget(cmdButton[i]);
        connect(cmdButton[i], &QPushButton::clicked, this, [this, i] { cmdButton_Click(i); });
    }
    cmdButton[1]->setToolTip(QStringLiteral(" Sprachausgabe mark. Text "));
    cmdButton[2]->setToolTip(QStringLiteral(" Spracheinstellungen "));
    haupt->addWidget(fraLogo);

    txtQuelle = new QPlainTextEdit(this);
    txtQuelle->setObjectName(QStringLiteral("txtQuelle"));
    txtZiel = new QPlainTextEdit(this);
    txtZiel->setObjectName(QStringLiteral("txtZiel"));
    // Both boxes report focus to eventFilter, which records which box the read-aloud button takes
    // its selection from.
    txtQuelle->installEventFilter(this);
    txtZiel->installEventFilter(this);
    haupt->addWidget(txtQuelle, 1);
    haupt->addSpacing(twipsToPixels(100));
    haupt->addWidget(txtZiel, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    haupt->addWidget(StatusBar1);
    connect(cmdOK, &QPushButton::clicked, this, &frmTranslation::cmdOK_Click);

    // Form_Load
    RegistryLesen();
    // RegistryLesen must run after the text boxes exist because it sets their font. Since the
    // boxes are editable, a stored language that is missing from the list still shows.
    cboVon->addItems(Sprachliste());
    cboVon->setCurrentText(lesen(QStringLiteral("VonSprache"), QStringLiteral("DE - Deutsch")));
    cboNach->addItems(Sprachliste());
    cboNach->setCurrentText(lesen(QStringLiteral("NachSprache"), QStringLiteral("EN - Englisch")));
}

frmTranslation::~frmTranslation()
{
    // A request still running ends here, while the window can still take its end.
    m_uebersetzer->abbrechen();
}

void frmTranslation::RegistryLesen()
{
    // Defaults are in twips for a first start; each is turned into pixels before the window is
    // placed.
    QRect r(twipsToPixels(zahl(QStringLiteral("TranslationFromLeft"), 100)),
            twipsToPixels(zahl(QStringLiteral("TranslationFromTop"), 100)),
            twipsToPixels(zahl(QStringLiteral("TranslationFromWidth"), 10155)),
            twipsToPixels(zahl(QStringLiteral("TranslationFromHeight"), 6000)));
    // A place off the screens (a monitor since removed) comes back wholly onto one.
    kit::gespeichertePlatzieren(this, r, QSize(320, 200));
    const int zustand = zahl(QStringLiteral("TranslationWindowState"), 0);
    // Only 2 and 1 mean maximised and minimised; any other stored number opens the window normal.
    setWindowState(zustand == 2 ? Qt::WindowMaximized : zustand == 1 ? Qt::WindowMinimized : Qt::WindowNoState);
    QFont schrift = txtQuelle->font();
    schrift.setFamily(lesen(QStringLiteral("FontName"), QStringLiteral("Segoe UI")));
    const int groesse = zahl(QStringLiteral("FontSize"), 10);
    // A size outside 1 to 199 keeps the box's own font size; the target box then copies the source
    // box's font, so both match.
    if (groesse > 0 && groesse < 200)
        schrift.setPointSize(groesse);
    txtQuelle->setFont(schrift);
    txtZiel->setFont(txtQuelle->font());
    // The voice is kept with its "Name=" prefix as stored; while it is empty, the first read-aloud
    // asks for a voice.
    m_stimme = lesen(QStringLiteral("SprecherStimme"), QString());
    m_tempo = zahl(QStringLiteral("SprecherTempo"), 0);
    m_uebersetzer->setAdresse(lesen(UebersetzungsDienstKey, QString()));
}

bool frmTranslation::Sprecherstimme()
{
    // The suggestion shows the stored voice without its prefix, or a default name when none is
    // stored.
    QString vorschlag = m_stimme;
    vorschlag.remove(QStringLiteral("Name="));
    if (vorschlag.isEmpty())
        vorschlag = QStringLiteral("Microsoft Anna");
    const QString name = kit::InputFenn(this, QStringLiteral("Name der Sprecherstimme eingeben.\n\n(siehe Spracheigenschaften in der Systemsteuerung)"),
                                        QStringLiteral("Sprecherstimme"), vorschlag, kit::DialogBackColor,
                                        kit::DialogForeColor);
    if (name.isEmpty())
        return false;
    const QString tempo = kit::InputFenn(this, QStringLiteral("Sprechgeschwindigkeit eingeben.\n\n(-10 bis 10, default = 0)"),
                                         QStringLiteral("Tempo"), QString::number(m_tempo), kit::DialogBackColor,
                                         kit::DialogForeColor);
    // An empty answer to either prompt returns false before anything is saved, so a new name given
    // without a tempo changes nothing.
    if (tempo.isEmpty())
        return false;
    m_stimme = QStringLiteral("Name=") + name.trimmed();
    speichern(QStringLiteral("SprecherStimme"), m_stimme);
    // tempoWert takes the leading number of the answer: "-3 langsam" stores -3.
    m_tempo = tempoWert(tempo);
    speichern(QStringLiteral("SprecherTempo"), QString::number(m_tempo));
    return true;
}

void frmTranslation::cmdOK_Click()
{
    if (m_uebersetzt)
        return; // one request at a time
    // The flag, the disabled button and the wait pointer are all undone together in the callback
    // below.
    m_uebersetzt = true;
    cmdOK->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The callback runs with this window as context. A failed translation leaves the target box
    // unchanged, and the status bar shows the translator's last error text either way.
    m_uebersetzer->TextUebersetzen(txtQuelle->toPlainText(), Sprachcode(cboVon->currentText()),
                                   Sprachcode(cboNach->currentText()), 3, false, this,
                                   [this](bool ok, const QString& ergebnis) {
                                       QApplication::restoreOverrideCursor();
                                       m_uebersetzt = false;
                                       cmdOK->setEnabled(true);
                                       if (ok) {
                                           // Breaking a line only at blanks costs time that grows
                                           // with the square of a long word: a text with one
                                           // breaks anywhere instead.
                                           txtZiel->setWordWrapMode(hatLangesWort(ergebnis)
                                                                        ? QTextOption::WrapAnywhere
                                                                        : QTextOption::WrapAtWordBoundaryOrAnywhere);
                                           txtZiel->setPlainText(ergebnis);
                                       }
                                       StatusBar1->showMessage(m_uebersetzer->letzterFehler());
                                       // Emitted after the flag and button are reset, so a
                                       // listener may start the next translation at once.
                                       emit uebersetzungFertig(ok);
                                   });
}

void frmTranslation::cmdButton_Click(int index)
{
    switch (index) {
    case 0:
        txtQuelle->clear();
        txtZiel->clear();
        break;
    case 1: {
        // A missing voice is asked for first. If the user cancels, or a reading is still running,
        // nothing happens.
        if (m_stimme.isEmpty() && !Sprecherstimme())
            return;
        if (m_stimme.isEmpty() || m_liestVor)
            return;
        // selectedText marks line breaks with the Unicode paragraph separator; these become
        // newlines again before speaking.
        const QString text = (ZielBoxAktiv ? txtZiel : txtQuelle)->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        if (text.isEmpty()) {
            kit::MsgFenn(this, QStringLiteral("Markieren Sie zuerst den Vorlesetext!"), 1, 0,
                         QStringLiteral("Text markieren"), 1, kit::DialogBackColor, kit::DialogForeColor);
            return;
        }
        // m_liestVor and the wait pointer stay set until the reader calls back, which blocks a
        // second reading in the meantime.
        m_liestVor = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The reader gets the voice name without its "Name=" prefix.
        m_vorleser->sprechen(text, QString(m_stimme).remove(QStringLiteral("Name=")), m_tempo, [this] {
            QApplication::restoreOverrideCursor();
            m_liestVor = false;
            emit vorlesenFertig();
        });
        break;
    }
    case 2:
        Sprecherstimme();
        break;
    case 3:
        // With WA_DeleteOnClose off, this hides the window; closeEvent still stores its settings.
        close();
        break;
    default:
        break;
    }
}

bool frmTranslation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == txtQuelle)
            ZielBoxAktiv = false;
        else if (watched == txtZiel)
            ZielBoxAktiv = true;
    }
    // The note is taken and the event still passes on, so the boxes get focus as usual.
    return QWidget::eventFilter(watched, event);
}

void frmTranslation::closeEvent(QCloseEvent* event)
{
    // A maximised window stores only its state and keeps the normal geometry saved earlier. A
    // minimised one stores neither, so the next start uses the state and place saved before.
    if (windowState() & Qt::WindowMaximized) {
        speichern(QStringLiteral("TranslationWindowState"), QStringLiteral("2"));
    } else if (!(windowState() & Qt::WindowMinimized)) {
        speichern(QStringLiteral("TranslationWindowState"), QStringLiteral("0"));
        speichern(QStringLiteral("TranslationFromHeight"), QString::number(pixelsToTwips(height())));
        speichern(QStringLiteral("TranslationFromWidth"), QString::number(pixelsToTwips(width())));
        speichern(QStringLiteral("TranslationFromLeft"), QString::number(pixelsToTwips(x())));
        speichern(QStringLiteral("TranslationFromTop"), QString::number(pixelsToTwips(y())));
    }
    // The languages are saved as shown, including typed text that is not in the list.
    speichern(QStringLiteral("VonSprache"), cboVon->currentText());
    speichern(QStringLiteral("NachSprache"), cboNach->currentText());
    // Closing ends a request that still runs: no busy pointer outlives the window.
    m_uebersetzer->abbrechen();
    event->accept();
}

} // namespace klang::player
