/*
 * Builds the modal search dialog and mirrors a SuchboxModell that holds its state and rules.
 * Widget changes reach the model through their change signals, each guarded by m_zeigt. After
 * every model call, zeigen writes the model's state back into the widgets and then shows the hints
 * the model produced. The constructor runs aufbauen before RegistryLesen, ListenLaden and zeigen,
 * because those use the widgets it creates. OK asks the model for a Suchauftrag and closes the
 * dialog only when one comes back; Exit clears it.
 */
#include "player/catalogue/Suchbox.h"
#include "kit/Helpers.h"

#include "kit/Farbverlauf.h"
#include "kit/MsgFenn.h"
#include "player/catalogue/Einstellungen.h"
#include "platform/vbcompat/VbCompat.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace klang::player {

namespace {

constexpr qint64 Hintergrund = 0xF4EAE3;
constexpr qint64 VerlaufEnde = 0xDEC9AD;
constexpr qint64 HinweisHintergrund = 0xC0E0FF;
constexpr qint64 HinweisText = 0x352300;
constexpr qint64 Schaltflaeche = 0x8000000F;
constexpr qint64 Fensterfarbe = 0x80000005;

// All design positions and sizes in this file are in twips; this converts one of them to pixels.
int px(int twips)
{
    return vb::twipsToPixels(twips);
}

// Creates a child widget of eltern with its object name and a twips rectangle, so each control
// takes one line below.
template <typename W>
W* erzeugen(QWidget* eltern, const QString& name, int x, int y, int b, int h)
{
    auto* w = new W(eltern);
    w->setObjectName(name);
    w->setGeometry(px(x), px(y), px(b), px(h));
    return w;
}

// Maps the model's column value to a check state: An is ticked, Grau is the partial state, and any
// other value shows as unticked.
Qt::CheckState zustand(int wert)
{
    switch (wert) {
    case SuchboxModell::An:
        return Qt::Checked;
    case SuchboxModell::Grau:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

} // namespace

Suchbox::Suchbox(const QString& sortierFeld, const QString& programmPfad, QWidget* parent)
    : QDialog(parent)
    , m_modell(sortierFeld)
    , m_programmPfad(programmPfad)
{
    setObjectName(QStringLiteral("Suchbox"));
    setWindowTitle(QStringLiteral("Suchbox"));
    setModal(true);
    aufbauen();
    // Form_Load: the model starts with "Alle" ticked and every column box greyed.
    RegistryLesen();
    ListenLaden();
    zeigen();
}

void Suchbox::aufbauen()
{
    // Start size; it may grow further down once the column boxes and the style list are placed.
    setFixedSize(px(9600), px(6300));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kit::farbeAusWert(Hintergrund));
    setPalette(pal);

    Label1 = erzeugen<QLabel>(this, QStringLiteral("Label1"), 240, 240, 1500, 285);
    Label1->setText(QStringLiteral("Suchtext:"));
    txtSuchen = erzeugen<QLineEdit>(this, QStringLiteral("txtSuchen"), 1800, 210, 5000, 315);
    // The filter blocks the apostrophe and selects the whole text on focus.
    txtSuchen->installEventFilter(this);
    kit::FeldOhneLaengengrenze(txtSuchen);
    // The boxes and texts are read whenever they change, however they change (a click, a key,
    // the program or an assistive tool setting them), so what the dialog shows is what runs.
    connect(txtSuchen, &QLineEdit::textChanged, this, [this](const QString& t) {
        // While zeigen writes model values into the widgets, m_zeigt is true, so those writes do
        // not flow back into the model as if they were typed.
        if (!m_zeigt)
            m_modell.setSuchtext(t);
    });

    chkErsetzen = erzeugen<QCheckBox>(this, QStringLiteral("chkErsetzen"), 240, 600, 1560, 285);
    chkErsetzen->setText(QStringLiteral("ersetzen mit:"));
    chkErsetzen->setToolTip(QStringLiteral(" Ersetzen einschalten "));
    connect(chkErsetzen, &QCheckBox::toggled, this, [this](bool an) {
        // A box that already agrees with the model needs no click. Otherwise the model decides,
        // zeigen may set the box back, and focus goes to the replacement text only when the model
        // leaves it editable.
        if (m_zeigt || an == m_modell.ersetzen())
            return;
        m_modell.ersetzenKlicken();
        zeigen();
        if (!m_modell.ersetzenGesperrt())
            txtErsetzen->setFocus();
        else
            txtSuchen->setFocus();
    });
    txtErsetzen = erzeugen<QLineEdit>(this, QStringLiteral("txtErsetzen"), 1800, 570, 5000, 315);
    kit::FeldOhneLaengengrenze(txtErsetzen); // what replaces is written into the catalogue whole
    connect(txtErsetzen, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!m_zeigt)
            m_modell.setErsetzenText(t);
    });

    Frame1 = erzeugen<QGroupBox>(this, QStringLiteral("Frame1"), 240, 1050, 6900, 3000);
    Frame1->setTitle(QStringLiteral("Suchspalten auswählen"));
    chkSpaltennameAlle = erzeugen<QCheckBox>(Frame1, QStringLiteral("chkSpaltennameAlle"), 150, 300, 1500, 285);
    chkSpaltennameAlle->setText(QStringLiteral("Alle"));
    connect(chkSpaltennameAlle, &QCheckBox::toggled, this, [this](bool an) {
        if (m_zeigt || an == m_modell.alle())
            return;
        m_modell.alleKlicken();
        zeigen();
    });
    const auto& spalten = suchspalten();
    // One box per search column, indexed as in suchspalten(); k is captured so that a change
    // reaches the model's column k.
    chkSpaltenname.resize(SuchspaltenAnzahl);
    for (int k = 0; k < SuchspaltenAnzahl; ++k) {
        // Start grid of three boxes per row: k = 4 lies at x = 150 + 1·2250 = 2400 and y = 700 +
        // 1·420 = 1120 twips. spaltenSetzen later replaces x and the width.
        const int x = 150 + (k % 3) * 2250;
        const int y = 700 + (k / 3) * 420;
        auto* box = erzeugen<QCheckBox>(Frame1, QStringLiteral("chkSpaltenname_%1").arg(k), x, y, 2000, 285);
        box->setText(spalten.at(k).caption);
        // Tristate lets the box show the model's greyed state.
        box->setTristate(true);
        connect(box, &QCheckBox::stateChanged, this, [this, k](int neu) {
            // stateChanged fires for every step through the three states. Only a state that
            // differs from the model's counts as a click, and the model's answer is then shown.
            if (m_zeigt || Qt::CheckState(neu) == zustand(m_modell.spalte(k)))
                return;
            m_modell.spalteKlicken(k);
            zeigen();
            txtSuchen->setFocus();
        });
        chkSpaltenname[k] = box;
    }
    // "Bewertung" sits right of "Songs-" so that both read as song rating.
    chkBewertungSong = new QCheckBox(Frame1);
    chkBewertungSong->setObjectName(QStringLiteral("chkBewertungSong"));
    chkBewertungSong->setText(QStringLiteral("Bewertung"));
    // Runs only after all column boxes and chkBewertungSong exist, because it measures and places
    // them all.
    spaltenSetzen();
    connect(chkBewertungSong, &QCheckBox::toggled, this, [this](bool an) {
        if (m_zeigt || an == m_modell.bewertungSong())
            return;
        m_modell.bewertungSongKlicken();
        zeigen();
    });

    // Seven stars, numbered 0 to 6; a star's place in imgStern is the number passed to
    // sternKlicken.
    imgStern.resize(7);
    for (int i = 0; i <= 6; ++i) {
        auto* stern = erzeugen<QLabel>(this, QStringLiteral("imgStern_%1").arg(i), 240 + i * 500, 4200, 450, 450);
        stern->setText(i == 0 ? QStringLiteral("☆") : QStringLiteral("★") + QString::number(i));
        stern->setToolTip(i == 0 ? QStringLiteral("Suchtext:  alle ohne Stern ")
                                 : QStringLiteral("Suchtext:  - %1 ").arg(i));
        stern->setCursor(Qt::PointingHandCursor);
        stern->installEventFilter(this);
        imgStern[i] = stern;
    }

    // The frame may have grown to hold its boxes in the user's font: the style list and the
    // window follow it.
    lstStil = erzeugen<QListWidget>(this, QStringLiteral("lstStil"), 7300, 210, 2100, 4800);
    // Example: if the frame's right edge lies at 480 px, the list starts at 480 + px(160) at the
    // least. The window then becomes wide enough for the list's right edge plus px(200).
    lstStil->move(qMax(lstStil->x(), Frame1->geometry().right() + px(160)), lstStil->y());
    setFixedSize(qMax(width(), lstStil->geometry().right() + px(200)), height());
    lstStil->installEventFilter(this);
    connect(lstStil, &QListWidget::itemClicked, this, [this] { stilGewaehlt(); });
    // A hidden list that only carries the exclusion entries into and out of ListenLaden.
    lstAusschluss = erzeugen<QListWidget>(this, QStringLiteral("lstAusschluss"), 7300, 5100, 2100, 300);
    lstAusschluss->setVisible(false);

    Image1 = erzeugen<QLabel>(this, QStringLiteral("Image1"), 5400, 4200, 600, 600);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
    Image1->setAlignment(Qt::AlignCenter);

    ButtonOk = erzeugen<QPushButton>(this, QStringLiteral("ButtonOk"), 2200, 5200, 1500, 400);
    ButtonOk->setText(QStringLiteral("&OK"));
    ButtonOk->setDefault(true);
    connect(ButtonOk, &QPushButton::clicked, this, &Suchbox::ButtonOk_Click);
    ButtonAbbrechen = erzeugen<QPushButton>(this, QStringLiteral("ButtonAbbrechen"), 4200, 5200, 1500, 400);
    ButtonAbbrechen->setText(QStringLiteral("E&xit "));
    connect(ButtonAbbrechen, &QPushButton::clicked, this, &Suchbox::ButtonAbbrechen_Click);
}

// Each column's width starts at px(2000) and grows to the widest size hint among its boxes; the
// Songs box counts together with luecke and the rating box. The left edges add up: say px(150) is
// 10, abstand is 17 and the widths are 140 and 180, then the columns start at 10, 167 and 364.
void Suchbox::spaltenSetzen()
{
    // Three columns of boxes, each as wide as its widest caption needs (at least the design
    // width), so no caption is cut and no box lies over its neighbour.
    constexpr int Spalten = 3;
    const int abstand = px(250);
    const int luecke = px(60);
    auto breite = [](QCheckBox* b) { return b->sizeHint().width(); };
    QList<int> spaltenbreite(Spalten, px(2000));
    for (int k = 0; k < SuchspaltenAnzahl; ++k) {
        int w = breite(chkSpaltenname[k]);
        // The Songs box shares its cell with the rating box, so its column must hold both.
        if (k == SuchspalteSongs)
            w += luecke + breite(chkBewertungSong);
        spaltenbreite[k % Spalten] = qMax(spaltenbreite[k % Spalten], w);
    }
    QList<int> links{px(150)};
    for (int c = 1; c < Spalten; ++c)
        links << links.last() + spaltenbreite.at(c - 1) + abstand;
    for (int k = 0; k < SuchspaltenAnzahl; ++k) {
        QCheckBox* box = chkSpaltenname[k];
        const int c = k % Spalten;
        const int y = px(700 + (k / Spalten) * 420);
        const int h = qMax(px(285), box->sizeHint().height());
        // The Songs box keeps its own width, so the rating box starts right after its text, luecke
        // further on.
        if (k == SuchspalteSongs) {
            box->setGeometry(links.at(c), y, breite(box), h);
            chkBewertungSong->setGeometry(box->geometry().right() + 1 + luecke, y, breite(chkBewertungSong), h);
        } else {
            box->setGeometry(links.at(c), y, spaltenbreite.at(c), h);
        }
    }
    // The frame only ever widens, to the last column's right edge plus px(150).
    const int rechts = links.last() + spaltenbreite.last() + px(150);
    Frame1->resize(qMax(Frame1->width(), rechts), Frame1->height());
    // The Alle box is likewise widened to its text and never narrowed.
    chkSpaltennameAlle->resize(qMax(chkSpaltennameAlle->width(), chkSpaltennameAlle->sizeHint().width()),
                               chkSpaltennameAlle->height());
}

void Suchbox::RegistryLesen()
{
    QFont schrift = txtSuchen->font();
    schrift.setFamily(option(QStringLiteral("ProgSchriftName"), QStringLiteral("Segoe UI")));
    // A size that is not above 0 leaves the font's own point size.
    const int groesse = zahlOder(option(QStringLiteral("ProgSchriftSize"), QStringLiteral("10")), 0);
    if (groesse > 0)
        schrift.setPointSize(groesse);
    // Only the two texts and the style list take the program font.
    txtSuchen->setFont(schrift);
    txtErsetzen->setFont(schrift);
    lstStil->setFont(schrift);
}

// The current exclusion entries go in and both lists come back filled. The widgets are then
// cleared and refilled, so nothing from an earlier load stays.
void Suchbox::ListenLaden()
{
    QStringList stile;
    QStringList ausschluss;
    for (int i = 0; i < lstAusschluss->count(); ++i)
        ausschluss << lstAusschluss->item(i)->text();
    SuchboxModell::listenLaden(m_programmPfad, stile, ausschluss);
    lstAusschluss->clear();
    lstAusschluss->addItems(ausschluss);
    lstStil->clear();
    lstStil->addItems(stile);
}

void Suchbox::zeigen()
{
    m_zeigt = true;
    // A text is written only when it differs, since setText would move the cursor to the end of a
    // field the user is typing in.
    if (txtSuchen->text() != m_modell.suchtext())
        txtSuchen->setText(m_modell.suchtext());
    if (txtErsetzen->text() != m_modell.ersetzenText())
        txtErsetzen->setText(m_modell.ersetzenText());
    chkSpaltennameAlle->setChecked(m_modell.alle());
    for (int k = 0; k < SuchspaltenAnzahl; ++k)
        chkSpaltenname[k]->setCheckState(zustand(m_modell.spalte(k)));
    chkBewertungSong->setChecked(m_modell.bewertungSong());
    chkErsetzen->setChecked(m_modell.ersetzen());
    // A locked replacement field is read-only and takes the button colour instead of the window
    // colour as its background.
    txtErsetzen->setReadOnly(m_modell.ersetzenGesperrt());
    QPalette pal = txtErsetzen->palette();
    pal.setColor(QPalette::Base, kit::farbeAusWert(m_modell.ersetzenGesperrt() ? Schaltflaeche : Fensterfarbe));
    txtErsetzen->setPalette(pal);
    m_zeigt = false;
    hinweiseZeigen();
}

void Suchbox::hinweiseZeigen()
{
    // Each hint the model returns opens its own message window in the hint colours.
    for (const SuchboxModell::Hinweis& h : m_modell.hinweiseAbholen())
        kit::MsgFenn(this, h.text, 3, 0, h.titel, 1, HinweisHintergrund, HinweisText);
}

void Suchbox::stilGewaehlt()
{
    // Without a current item nothing is chosen.
    if (QListWidgetItem* item = lstStil->currentItem()) {
        m_modell.stilWaehlen(item->text());
        zeigen();
    }
}

void Suchbox::ButtonOk_Click()
{
    // The label of the filtered view is kept even when OK is refused.
    setOption(QStringLiteral("TabellenName"), m_modell.suchtext());
    // The model checks the input. With no job the dialog stays open, and zeigen shows what the
    // model set and any hints it raised.
    std::optional<Suchauftrag> job = m_modell.ok();
    zeigen();
    if (!job)
        return;
    // The job is kept for the caller before the dialog is accepted.
    m_auftrag = job;
    accept();
}

void Suchbox::ButtonAbbrechen_Click()
{
    // Exit leaves no job behind, whatever was stored before.
    m_auftrag.reset();
    reject();
}

void Suchbox::paintEvent(QPaintEvent* event)
{
    // The gradient is drawn first, and the dialog's own painting goes over it.
    kit::FarbverlaufZeichnen(this, Hintergrund, VerlaufEnde, 1);
    QDialog::paintEvent(event);
}

bool Suchbox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSuchen) {
        if (event->type() == QEvent::KeyPress) {
            // The apostrophe cannot be typed into the search text.
            if (static_cast<QKeyEvent*>(event)->text() == QStringLiteral("'"))
                return true;
        } else if (event->type() == QEvent::FocusIn) {
            // Queued so that it runs after the line edit's own focus and mouse handling, which
            // would otherwise place the cursor and drop the selection.
            QMetaObject::invokeMethod(txtSuchen, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
    } else if (watched == lstStil && event->type() == QEvent::KeyPress) {
        // A style is taken by Enter or Space (which then does not press OK); moving through
        // the list adds nothing.
        const int taste = static_cast<QKeyEvent*>(event)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter || taste == Qt::Key_Space) {
            stilGewaehlt();
            return true;
        }
    } else if (auto* stern = qobject_cast<QLabel*>(watched); stern && imgStern.contains(stern)) {
        // Press and release are both consumed. The star shifts one pixel while it is held, and the
        // click counts only on release.
        if (event->type() == QEvent::MouseButtonPress) {
            stern->move(stern->pos() + QPoint(1, 1)); // pressed look
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            stern->move(stern->pos() - QPoint(1, 1));
            // indexOf gives 0 to 6, which is the star's number.
            m_modell.sternKlicken(int(imgStern.indexOf(stern)));
            zeigen();
            return true;
        }
    }
    // Everything not handled here falls through to the default filtering.
    return QDialog::eventFilter(watched, event);
}

} // namespace klang::player
