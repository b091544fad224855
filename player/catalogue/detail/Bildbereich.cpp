/*
 * Shows one record's cover, either as the picture stored in the record or as picture files named
 * by the record's path field; the two labels lie on the same spot. The check box chkBildpfad picks
 * which one is visible, enables the file list and reloads it. datensatzZeigen falls back to
 * whichever source has something. A left click lays an enlarged copy over another widget, and a
 * second click removes it. m_automatisch marks switches made by the code, which do not emit
 * externeBilderUmgeschaltet.
 */
#include "player/catalogue/detail/Bildbereich.h"
#include "kit/Helpers.h"

#include "kit/MsgFenn.h"
#include "player/catalogue/detail/Bilddaten.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace klang::detail {

namespace {
// The side of the picture spot, and the least size of the enlarged view.
constexpr int BildPixel = 277; // 4155 twips
}

Bildbereich::Bildbereich(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Bildbereich"));
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);

    auto* bildplatz = new QWidget(this);
    bildplatz->setFixedSize(BildPixel, BildPixel + 1);
    auto* stapel = new QStackedLayout(bildplatz);
    // StackAll keeps both labels on the same spot; chkBildpfad_Click makes exactly one of them
    // visible.
    stapel->setStackingMode(QStackedLayout::StackAll);
    Bild1 = new QLabel(bildplatz);
    Bild1->setObjectName(QStringLiteral("Bild1"));
    imgBildpfad = new QLabel(bildplatz);
    imgBildpfad->setObjectName(QStringLiteral("imgBildpfad"));
    for (QLabel* bild : {Bild1, imgBildpfad}) {
        bild->setScaledContents(true);
        bild->setToolTip(QStringLiteral(" vergrößern "));
        bild->installEventFilter(this);
        stapel->addWidget(bild);
    }
    imgBildpfad->setVisible(false);
    spalte->addWidget(bildplatz);

    auto* zeile = new QHBoxLayout;
    chkBildpfad = new QCheckBox(QStringLiteral("kein externes Cover"), this);
    chkBildpfad->setObjectName(QStringLiteral("chkBildpfad"));
    cboBildpfad = new QComboBox(this);
    cboBildpfad->setObjectName(QStringLiteral("cboBildpfad"));
    cboBildpfad->setEditable(true);
    // Typed text is not added to the list.
    cboBildpfad->setInsertPolicy(QComboBox::NoInsert);
    kit::FeldOhneLaengengrenze(cboBildpfad->lineEdit());
    // Enabled only while external pictures are on.
    cboBildpfad->setEnabled(false);
    cboBildpfad->installEventFilter(this);
    zeile->addWidget(chkBildpfad);
    zeile->addWidget(cboBildpfad, 1);
    spalte->addLayout(zeile);
    spalte->addStretch();

    // Created here, but moved under the enlargement surface when it is first shown.
    picCoverGreat = new QLabel(this);
    picCoverGreat->setObjectName(QStringLiteral("picCoverGreat"));
    picCoverGreat->setAutoFillBackground(true);
    QPalette farben = picCoverGreat->palette();
    farben.setColor(QPalette::Window, QColor(0xE3, 0xEA, 0xF4)); // &HF4EAE3
    picCoverGreat->setPalette(farben);
    picCoverGreat->setAlignment(Qt::AlignCenter);
    picCoverGreat->setVisible(false);
    picCoverGreat->installEventFilter(this);

    // The picture menu: its entries exist but none is shown (loading, pasting and deleting
    // covers have no function; copying is reached through MenuBildkopieren_Click).
    mnuBild = new QMenu(QStringLiteral("&Cover"), this);
    mnuBild->setObjectName(QStringLiteral("mnuBild"));
    // Each entry is added hidden and gets its object name.
    auto eintrag = [this](const char* name, const QString& text) {
        QAction* a = mnuBild->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setVisible(false);
        return a;
    };
    mnuBildLaden = eintrag("mnuBildLaden", QStringLiteral("&Cover laden..."));
    MenuBildkopieren = eintrag("MenuBildkopieren", QStringLiteral("Cover &kopieren"));
    MenuBildkopieren->setShortcut(QKeySequence(Qt::Key_F7));
    MenuBildEinfuegen = eintrag("MenuBildEinfuegen", QStringLiteral("Cover &einfügen"));
    QAction* linie = mnuBild->addSeparator();
    linie->setObjectName(QStringLiteral("mnuLinieBild1"));
    linie->setVisible(false);
    mnuBildLoeschen = eintrag("mnuBildLoeschen", QStringLiteral("Cover &löschen"));
    mnuBild->setDefaultAction(MenuBildkopieren);
    connect(MenuBildkopieren, &QAction::triggered, this, &Bildbereich::MenuBildkopieren_Click);

    // chkBildpfad_Click runs on every toggle. The signal is left out while m_automatisch is set,
    // so a record's fallback does not count as the user's choice.
    connect(chkBildpfad, &QCheckBox::toggled, this, [this](bool an) {
        chkBildpfad_Click(an);
        if (!m_automatisch)
            Q_EMIT externeBilderUmgeschaltet(an);
    });
    // activated comes from a choice made in the list; arrow keys on the closed box are handled in
    // eventFilter.
    connect(cboBildpfad, qOverload<int>(&QComboBox::activated), this, &Bildbereich::cboBildpfad_Click);
}

void Bildbereich::setDatenbankPfad(const QString& pfad)
{
    m_datenbankPfad = pfad;
}

void Bildbereich::setAusDatenbankpfad(bool an)
{
    m_ausDatenbankpfad = an;
}

void Bildbereich::setGespeichertesBild(const QByteArray& feld)
{
    m_gespeichert = bildAusFeld(feld);
    // Only Bild1 changes; which picture is visible stays as it is.
    zeige(Bild1, m_gespeichert);
}

void Bildbereich::setBildpfadFeld(const QString& feld)
{
    m_feld = feld;
    // The file list is loaded now only if it is showing; otherwise turning the box on loads it.
    if (externeBilder())
        BildpfadListeLaden();
}

void Bildbereich::datensatzZeigen(const QByteArray& bilder, const QString& bildpfadFeld)
{
    m_gespeichert = bildAusFeld(bilder);
    zeige(Bild1, m_gespeichert);
    m_feld = bildpfadFeld;
    // The previous value is restored rather than cleared. With neither a stored picture nor any
    // files, the box is first cleared and then ticked again, so it ends ticked and empty.
    const bool vorher = m_automatisch;
    m_automatisch = true;
    BildpfadListeLaden(); // list and caption of this record, also while the stored one shows
    if (chkBildpfad->isChecked() && cboBildpfad->count() == 0)
        chkBildpfad->setChecked(false); // nothing external: the stored picture
    if (!chkBildpfad->isChecked() && m_gespeichert.isNull())
        chkBildpfad->setChecked(true); // nothing stored: the external ones
    m_automatisch = vorher;
}

void Bildbereich::setExterneBilder(bool an)
{
    // setChecked with the same state emits nothing, so the reaction is called directly to reload
    // the list. This path emits no externeBilderUmgeschaltet.
    if (chkBildpfad->isChecked() == an)
        chkBildpfad_Click(an);
    else
        chkBildpfad->setChecked(an);
}

bool Bildbereich::externeBilder() const
{
    return chkBildpfad->isChecked();
}

void Bildbereich::chkBildpfad_Click(bool an)
{
    cboBildpfad->setEnabled(an);
    if (an)
        BildpfadListeLaden();
    imgBildpfad->setVisible(an);
    Bild1->setVisible(!an);
}

void Bildbereich::zeige(QLabel* ziel, const QImage& bild)
{
    if (bild.isNull())
        ziel->clear();
    else
        ziel->setPixmap(QPixmap::fromImage(bild));
}

void Bildbereich::BildpfadListeLaden()
{
    cboBildpfad->clear();
    // The old external picture is dropped first, so a record without readable files shows none.
    m_extern = QImage();
    imgBildpfad->clear();
    // The search gets the database path, the subfolder "Bilder/" and the m_ausDatenbankpfad
    // switch; vorhandeneDateien decides which files count.
    const Dateisuche suche{m_datenbankPfad, QStringLiteral("Bilder/"), m_ausDatenbankpfad, {}};
    const QStringList dateien = vorhandeneDateien(m_feld, suche);
    cboBildpfad->addItems(dateien);
    if (!dateien.isEmpty()) {
        // The first file found is shown. If it cannot be read, the spot stays empty.
        cboBildpfad->setCurrentIndex(0);
        const QImage bild = bildAusDatei(dateien.first());
        if (!bild.isNull()) {
            m_extern = bild;
            zeige(imgBildpfad, bild);
        }
    }
    // The caption carries the number of files found.
    chkBildpfad->setText(bildpfadBeschriftung(m_feld, int(dateien.size())));
}

void Bildbereich::cboBildpfad_Click(int index)
{
    // Guards against -1, which an empty list gives.
    if (index < 0 || index >= cboBildpfad->count())
        return;
    const QString eintrag = cboBildpfad->itemText(index);
    // A name that is no longer a file gives a message instead.
    if (QFileInfo(eintrag).isFile()) {
        const QImage bild = bildAusDatei(eintrag);
        if (!bild.isNull()) { // an unreadable picture leaves the previous one
            m_extern = bild;
            zeige(imgBildpfad, bild);
        }
        return;
    }
    kit::MsgFenn(window(), QStringLiteral("Bild nicht gefunden\r\n\r\n") + eintrag, 3, 0,
                 QStringLiteral("Bild laden und anzeigen"), 1, kit::WarningBackColor,
                 kit::DialogForeColor);
}

QImage Bildbereich::aktuellesBild() const
{
    // Follows the check box, not which picture was clicked.
    return externeBilder() ? m_extern : m_gespeichert;
}

void Bildbereich::setVergroesserungsFlaeche(QWidget* flaeche)
{
    m_flaeche = flaeche;
}

bool Bildbereich::istVergroessert() const
{
    return picCoverGreat->isVisible();
}

void Bildbereich::vergroessern(bool ausExtern)
{
    m_gross = ausExtern ? m_extern : m_gespeichert;
    // Without a set surface, the top-level window takes the view.
    QWidget* flaeche = m_flaeche ? m_flaeche.data() : window();
    if (picCoverGreat->parentWidget() != flaeche)
        picCoverGreat->setParent(flaeche);
    // Right edge on the right edge of the picture area, top on the picture's top; the view
    // grows to the left and down as far as the window allows, never beyond the picture's size
    // times two.
    const QLabel* quelle = ausExtern ? imgBildpfad : Bild1;
    // The top right corner of the clicked picture, in surface coordinates.
    const QPoint obenRechts = quelle->mapTo(flaeche, QPoint(quelle->width(), 0));
    // The space to the left of and below that corner, at least BildPixel each way.
    const QSize platz(qMax(BildPixel, obenRechts.x()),
                      qMax(BildPixel, flaeche->height() - obenRechts.y()));
    QSize groesse(BildPixel, BildPixel);
    // Example: a 300×200 picture with 500×400 of space. Twice its size is 600×400, bounded to
    // 500×400, and scaling with the aspect kept gives 500×333. expandedTo keeps the size at 1×1 or
    // more.
    if (!m_gross.isNull())
        groesse = m_gross.size().scaled((m_gross.size() * 2).boundedTo(platz), Qt::KeepAspectRatio)
                      .expandedTo(QSize(1, 1));
    // The right edge sits at the corner, so the view grows leftwards.
    picCoverGreat->setGeometry(QRect(QPoint(obenRechts.x() - groesse.width(), obenRechts.y()), groesse));
    if (m_gross.isNull())
        picCoverGreat->clear();
    else
        picCoverGreat->setPixmap(QPixmap::fromImage(
            m_gross.scaled(groesse, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    picCoverGreat->setVisible(true);
    // Raised over the surface's other children.
    picCoverGreat->raise();
}

void Bildbereich::verkleinern()
{
    picCoverGreat->setVisible(false);
    picCoverGreat->clear();
    // The held copy is released.
    m_gross = QImage();
}

void Bildbereich::vergroesserungAuffrischen()
{
    // Renewed from the source the check box picks, for example after the picture or the surface
    // has changed.
    if (istVergroessert())
        vergroessern(externeBilder());
}

void Bildbereich::MenuBildkopieren_Click()
{
    QClipboard* ablage = QApplication::clipboard();
    if (!ablage)
        return;
    // Cleared first, so with no picture the clipboard ends empty.
    ablage->clear();
    const QImage bild = aktuellesBild();
    if (!bild.isNull())
        ablage->setImage(bild);
}

void Bildbereich::menuZeigen(const QPoint& global)
{
    // Every entry is hidden, so an empty menu would only flash: show it when something is in it.
    const auto aktionen = mnuBild->actions();
    if (std::any_of(aktionen.begin(), aktionen.end(), [](QAction* a) { return a->isVisible(); }))
        mnuBild->popup(global);
}

bool Bildbereich::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* maus = static_cast<QMouseEvent*>(event);
        // Presses on the pictures are consumed: a left press enlarges the picture clicked, a right
        // press offers the menu.
        if (watched == Bild1 || watched == imgBildpfad) {
            if (maus->button() == Qt::LeftButton)
                vergroessern(watched == imgBildpfad);
            else if (maus->button() == Qt::RightButton)
                menuZeigen(maus->globalPosition().toPoint());
            return true;
        }
        // On the enlarged view, a left press closes it.
        if (watched == picCoverGreat) {
            if (maus->button() == Qt::LeftButton)
                verkleinern();
            else if (maus->button() == Qt::RightButton)
                menuZeigen(maus->globalPosition().toPoint());
            return true;
        }
    } else if (watched == cboBildpfad) {
        if (event->type() == QEvent::FocusIn)
            Q_EMIT fokusErhalten(QStringLiteral("cboBildpfad"));
        else if (event->type() == QEvent::KeyRelease) {
            auto* taste = static_cast<QKeyEvent*>(event);
            // Up and Down move through the list without making a choice, so the entry they reach
            // is loaded here on release.
            if (taste->key() == Qt::Key_Up || taste->key() == Qt::Key_Down)
                cboBildpfad_Click(cboBildpfad->currentIndex());
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace klang::detail
