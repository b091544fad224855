/*
 * Provides the input dialog: a prompt label, a text field and the OK and Exit buttons, laid out in
 * fixed twips rectangles converted to pixels. fuellen sets the colours, title, prompt and default
 * text before exec. OK accepts the dialog and Exit rejects it. antwort then yields the trimmed
 * field text only for an accepted dialog. A question sound plays each time the dialog is shown.
 */
#include "kit/frmInputFenn.h"
#include "kit/Helpers.h"

#include "kit/Klang.h"
#include "platform/vbcompat/VbCompat.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kit {

namespace {

using klang::vb::twipsToPixels;

QRect twipsRechteck(int links, int oben, int breite, int hoehe)
{
    return QRect(twipsToPixels(links), twipsToPixels(oben), twipsToPixels(breite),
                 twipsToPixels(hoehe));
}

} // namespace

// Trims only the space character, not tabs or other whitespace: "  ab c  " gives "ab c", and a
// text of spaces only gives "".
QString ohneRandLeerzeichen(const QString& text)
{
    qsizetype anfang = 0;
    qsizetype ende = text.size();
    while (anfang < ende && text.at(anfang) == QLatin1Char(' '))
        ++anfang;
    while (ende > anfang && text.at(ende - 1) == QLatin1Char(' '))
        --ende;
    return text.mid(anfang, ende - anfang);
}

frmInputFenn::frmInputFenn(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmInputFenn"));
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    setAutoFillBackground(true);
    // The window is fixed at 5460 x 1800 twips; the child rectangles below are placed within that
    // area.
    setFixedSize(twipsToPixels(5460), twipsToPixels(1800));

    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setWordWrap(true);
    lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblText->setTextFormat(Qt::PlainText);
    lblText->setGeometry(twipsRechteck(150, 150, 3840, 915));

    txtInputText = new QLineEdit(this);
    txtInputText->setObjectName(QStringLiteral("txtInputText"));
    FeldOhneLaengengrenze(txtInputText); // a stored default comes whole
    txtInputText->setGeometry(twipsRechteck(150, 1275, 5115, 390));

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRechteck(4200, 150, 1065, 390));
    cmdOK->setDefault(true);
    // Enter presses the focused button: Tab to Exit, Enter leaves without an answer.
    cmdOK->setAutoDefault(true);

    cmdExit = new QPushButton(QStringLiteral("E&xit "), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(twipsRechteck(4200, 675, 1065, 390));
    cmdExit->setAutoDefault(true);

    connect(cmdOK, &QPushButton::clicked, this, &frmInputFenn::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmInputFenn::cmdExit_Click);
    setTabOrder(txtInputText, cmdOK);
    setTabOrder(cmdOK, cmdExit);
}

void frmInputFenn::fuellen(const QString& prompt, const QString& title,
                           const QString& defaultText, const QColor& back, const QColor& fore)
{
    // Window and WindowText take the caller's colours; the autoFillBackground set in the
    // constructor is what paints Window behind the controls.
    QPalette p = palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, fore);
    setPalette(p);
    setWindowTitle(title);
    lblText->setText(prompt);
    txtInputText->setText(defaultText);
    // Focus starts in the field, so Enter there triggers the default OK button.
    txtInputText->setFocus();
}

QString frmInputFenn::antwort() const
{
    // A rejected dialog gives "" whatever the field still holds.
    return result() == QDialog::Accepted ? ohneRandLeerzeichen(txtInputText->text()) : QString();
}

void frmInputFenn::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Played after the base show handling, on every show, not only the first.
    klangSpielen(QStringLiteral("Fragezeichen.wav"));
}

void frmInputFenn::cmdOK_Click() { accept(); }

void frmInputFenn::cmdExit_Click()
{
    reject();
    // Clearing after reject() leaves the field empty for any later reader; antwort already returns
    // "" for a rejected dialog.
    txtInputText->clear();
}

} // namespace kit
